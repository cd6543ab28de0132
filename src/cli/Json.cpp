/*
 * Builds JSON values and writes them as text on a single line. Set and Push fill objects and
 * arrays; Dump starts an empty string and DumpTo walks the value recursively, appending to that
 * one string. Keys and string values both pass through JsonQuote, so they are escaped alike.
 */
#include "Json.h"

#include "frame/Error.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace valto::cli {

Json& Json::Set(const std::string& key, Json value)
{
    // Throws std::bad_variant_access unless this already is an object. A default-built Json is
    // null, so start from MakeObject.
    auto& object = std::get<Object>(value_);
    for (auto& [k, v] : object)
        if (k == key) {
            // A replaced key keeps its first place: setting a to 1, b to 2, then a to 3 dumps
            // {"a": 3, "b": 2}.
            v = std::move(value);
            return *this;
        }
    object.emplace_back(key, std::move(value));
    return *this;
}

Json& Json::Push(Json value)
{
    // Needs an array already, as from MakeArray; on any other kind std::get throws.
    std::get<Array>(value_).push_back(std::move(value));
    return *this;
}

std::string JsonQuote(const std::string& text)
{
    std::string out = "\"";
    // The unsigned type matters: as a signed char, a UTF-8 byte such as 0xC3 would be negative,
    // pass the test for c < 0x20 and be escaped as a control character.
    for (unsigned char c : ValidUtf8(text)) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
    return out;
}

// Appends to `out` and never clears it, which lets the nested calls for elements and members
// continue the same text.
void Json::DumpTo(std::string& out) const
{
    if (std::holds_alternative<std::nullptr_t>(value_)) {
        out += "null";
    } else if (const bool* b = std::get_if<bool>(&value_)) {
        out += *b ? "true" : "false";
    } else if (const auto* i = std::get_if<std::int64_t>(&value_)) {
        out += std::to_string(*i);
    } else if (const double* d = std::get_if<double>(&value_)) {
        // JSON has no way to write infinity or NaN, so both become null.
        if (!std::isfinite(*d)) {
            out += "null";
        } else {
            // A float is stored as a double, and 17 digits would show the widening: 0.1f prints as
            // 0.100000001 with 9 digits but as 0.10000000149011612 with 17.
            char buffer[40];
            // Enough digits to give the same number back: 9 for single precision, 17 for double;
            // to_chars writes a point whatever the locale.
            const auto [end, ec] =
                std::to_chars(buffer, buffer + sizeof buffer, *d, std::chars_format::general, single_ ? 9 : 17);
            // to_chars writes no closing null, so the text is taken as the range up to `end`.
            if (ec == std::errc())
                out.append(buffer, end);
            else
                out += "null";
        }
    } else if (const auto* s = std::get_if<std::string>(&value_)) {
        out += JsonQuote(*s);
    } else if (const auto* a = std::get_if<Array>(&value_)) {
        out += '[';
        for (std::size_t k = 0; k < a->size(); ++k) {
            if (k)
                out += ", ";
            (*a)[k].DumpTo(out);
        }
        out += ']';
    } else {
        // Object is the one alternative left after the tests above; a new type in the variant
        // needs its own branch before this one, or std::get throws.
        const auto& o = std::get<Object>(value_);
        out += '{';
        for (std::size_t k = 0; k < o.size(); ++k) {
            if (k)
                out += ", ";
            out += JsonQuote(o[k].first);
            out += ": ";
            o[k].second.DumpTo(out);
        }
        out += '}';
    }
}

std::string Json::Dump() const
{
    std::string out;
    DumpTo(out);
    return out;
}

}  // namespace valto::cli
