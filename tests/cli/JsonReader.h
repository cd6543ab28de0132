#pragma once

// Reads the JSON answers of valto-cli in the CLI tests.
#include <cctype>
#include <charconv>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace valto::cli {

// Just enough JSON for the answers: objects, arrays, numbers and strings.
struct Value {
    enum class Kind { Number, String, Array, Object, Null } kind = Kind::Null;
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
    std::vector<std::string> Keys() const
    {
        std::vector<std::string> keys;
        for (const auto& m : members)
            keys.push_back(m.first);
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

class Parser {
public:
    explicit Parser(const std::string& text) : s_(text) {}

    Value ParseAll()
    {
        Value v = ParseValue();
        Skip();
        if (i_ != s_.size())
            throw std::runtime_error("trailing text");
        return v;
    }

private:
    void Skip()
    {
        while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_])))
            ++i_;
    }
    void Expect(char c)
    {
        Skip();
        if (i_ >= s_.size() || s_[i_] != c)
            throw std::runtime_error(std::string("expected ") + c);
        ++i_;
    }
    bool Peek(char c)
    {
        Skip();
        return i_ < s_.size() && s_[i_] == c;
    }
    std::string ParseString()
    {
        Expect('"');
        std::string out;
        while (i_ < s_.size() && s_[i_] != '"') {
            if (s_[i_] == '\\') {
                ++i_;
                const char e = s_[i_];
                out += e == 'n' ? '\n' : (e == 't' ? '\t' : e);
            } else {
                out += s_[i_];
            }
            ++i_;
        }
        Expect('"');
        return out;
    }
    Value ParseValue()
    {
        Value v;
        Skip();
        if (Peek('{')) {
            v.kind = Value::Kind::Object;
            Expect('{');
            if (!Peek('}'))
                do {
                    std::string key = ParseString();
                    Expect(':');
                    v.members.emplace_back(std::move(key), ParseValue());
                } while (Peek(',') && (Expect(','), true));
            Expect('}');
        } else if (Peek('[')) {
            v.kind = Value::Kind::Array;
            Expect('[');
            if (!Peek(']'))
                do
                    v.items.push_back(ParseValue());
                while (Peek(',') && (Expect(','), true));
            Expect(']');
        } else if (Peek('"')) {
            v.kind = Value::Kind::String;
            v.text = ParseString();
        } else if (s_.compare(i_, 4, "null") == 0) {
            i_ += 4;
        } else {
            v.kind = Value::Kind::Number;
            // JSON numbers take a point whatever the locale of this process.
            const char* first = s_.data() + i_;
            const auto [end, ec] = std::from_chars(first, s_.data() + s_.size(), v.number);
            if (ec != std::errc())
                throw std::runtime_error("expected a number");
            i_ += static_cast<std::size_t>(end - first);
        }
        return v;
    }

    const std::string& s_;
    std::size_t i_ = 0;
};

inline Value ParseJson(const std::string& text)
{
    return Parser(text).ParseAll();
}

}  // namespace valto::cli
