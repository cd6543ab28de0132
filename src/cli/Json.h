#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace valto::cli {

// A JSON value, enough for the CLI's answers: objects keep their keys in
// the order they were set.
class Json {
public:
    using Array = std::vector<Json>;
    using Object = std::vector<std::pair<std::string, Json>>;

    Json() : value_(nullptr) {}
    Json(std::nullptr_t) : value_(nullptr) {}
    Json(bool b) : value_(b) {}
    Json(int v) : value_(static_cast<std::int64_t>(v)) {}
    Json(long v) : value_(static_cast<std::int64_t>(v)) {}
    Json(long long v) : value_(static_cast<std::int64_t>(v)) {}
    Json(unsigned v) : value_(static_cast<std::int64_t>(v)) {}
    Json(unsigned long v) : value_(static_cast<std::int64_t>(v)) {}
    Json(double v) : value_(v) {}
    Json(float v) : value_(static_cast<double>(v)), single_(true) {}
    Json(const char* s) : value_(std::string(s)) {}
    Json(std::string s) : value_(std::move(s)) {}
    Json(Array a) : value_(std::move(a)) {}
    Json(Object o) : value_(std::move(o)) {}

    static Json MakeObject() { return Json(Object{}); }
    static Json MakeArray() { return Json(Array{}); }

    // An array of the values in their order: ArrayOf(std::vector<int>{3, 1}) dumps as [3, 1].
    template <typename Values>
    static Json ArrayOf(const Values& values)
    {
        Json array = MakeArray();
        for (const auto& v : values)
            array.Push(v);
        return array;
    }

    // Sets a key of an object (appended, or replaced where present).
    Json& Set(const std::string& key, Json value);
    // Appends to an array.
    Json& Push(Json value);

    std::string Dump() const;

private:
    void DumpTo(std::string& out) const;
    std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, Array, Object> value_;
    bool single_ = false;  // a single-precision number, printed with the digits it has
};

// The JSON string literal of a UTF-8 text, with \n, \t, \" and \\ escaped.
// Bytes that are not UTF-8 (a file name of another encoding) are written as
// ValidUtf8 writes them, \xNN, so that the answer is always valid UTF-8.
std::string JsonQuote(const std::string& text);

}  // namespace valto::cli
