#pragma once

// Reads the JSON answers of valto-cli in the CLI tests, through Qt's parser.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace valto::cli {

// One parsed value, in the shape the tests read: objects, arrays, numbers,
// strings, booleans (text "true" or "false") and null.
struct Value {
    enum class Kind { Number, String, Array, Object, Bool, Null } kind = Kind::Null;
    double number = 0;
    std::string text;
    std::vector<Value> items;
    std::vector<std::pair<std::string, Value>> members;

    const Value& operator[](const std::string& key) const
    {
        for (const auto& [k, v] : members)
            if (k == key)
                return v;
        static const Value none;
        return none;
    }
    // The member names in alphabetical order: a JSON object has no order.
    std::vector<std::string> Keys() const
    {
        std::vector<std::string> keys;
        for (const auto& m : members)
            keys.push_back(m.first);
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    std::vector<int> Ints() const
    {
        std::vector<int> out;
        for (const auto& v : items)
            out.push_back(static_cast<int>(v.number));
        return out;
    }
};

inline Value FromQt(const QJsonValue& json)
{
    Value v;
    if (json.isObject()) {
        v.kind = Value::Kind::Object;
        const QJsonObject object = json.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            v.members.emplace_back(it.key().toStdString(), FromQt(it.value()));
    } else if (json.isArray()) {
        v.kind = Value::Kind::Array;
        for (const QJsonValue& item : json.toArray())
            v.items.push_back(FromQt(item));
    } else if (json.isString()) {
        v.kind = Value::Kind::String;
        v.text = json.toString().toStdString();
    } else if (json.isDouble()) {
        v.kind = Value::Kind::Number;
        v.number = json.toDouble();
    } else if (json.isBool()) {
        v.kind = Value::Kind::Bool;
        v.text = json.toBool() ? "true" : "false";
    } else if (!json.isNull()) {
        throw std::runtime_error("unexpected JSON value");
    }
    return v;
}

inline Value ParseJson(const std::string& text)
{
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(text.data(), static_cast<qsizetype>(text.size())), &error);
    if (error.error != QJsonParseError::NoError)
        throw std::runtime_error("not JSON: " + error.errorString().toStdString());
    if (document.isObject())
        return FromQt(document.object());
    return FromQt(document.array());
}

// An answer that must be one JSON object, as Qt reads it; a failed check
// names the text.
inline QJsonObject ParseObject(const std::string& text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    EXPECT_TRUE(document.isObject()) << text;
    return document.object();
}

}  // namespace valto::cli
