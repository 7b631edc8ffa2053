/*
 * Builds indented JSON text in one string. open and close push and pop a per-level flag, and
 * prefix, called before each key or element, uses the top flag to add a comma, then a newline and
 * two spaces per open level. Objects and arrays must be closed in the reverse of their opening
 * order. text adds the final newline only once every level is closed.
 */
#include "cli/json_writer.h"

#include <cstdio>

namespace gm::cli {

std::string JsonWriter::quote(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (u < 0x20 || u == 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

void JsonWriter::prefix(std::string_view key) {
    // At the top level nothing is written before a value. Inside a level the flag decides the
    // comma: beginObject, value("a", 1), endObject gives {, a newline, two spaces, "a": 1, a
    // newline, then }.
    if (!m_hasItems.empty()) {
        if (m_hasItems.back()) {
            m_out += ",";
        }
        m_hasItems.back() = true;
        m_out += "\n" + std::string(2 * m_hasItems.size(), ' ');
    }
    if (!key.empty()) {
        m_out += quote(key) + ": ";
    }
}

void JsonWriter::open(std::string_view key, char bracket) {
    prefix(key);
    m_out += bracket;
    m_hasItems.push_back(false);
}

void JsonWriter::close(char bracket) {
    // An empty level closes on the same line as {} or []; otherwise the bracket goes on a new
    // line, indented to the outer depth after the pop.
    const bool hadItems = !m_hasItems.empty() && m_hasItems.back();
    if (!m_hasItems.empty()) {
        m_hasItems.pop_back();
    }
    if (hadItems) {
        m_out += "\n" + std::string(2 * m_hasItems.size(), ' ');
    }
    m_out += bracket;
}

void JsonWriter::beginObject(std::string_view key) { open(key, '{'); }
void JsonWriter::endObject() { close('}'); }
void JsonWriter::beginArray(std::string_view key) { open(key, '['); }
void JsonWriter::endArray() { close(']'); }

void JsonWriter::value(std::string_view key, std::string_view text) {
    prefix(key);
    m_out += quote(text);
}

void JsonWriter::value(std::string_view key, long long number) {
    prefix(key);
    m_out += std::to_string(number);
}

void JsonWriter::value(std::string_view key, bool flag) {
    prefix(key);
    m_out += flag ? "true" : "false";
}

void JsonWriter::element(long long number) {
    prefix({});
    m_out += std::to_string(number);
}

void JsonWriter::element(std::string_view text) {
    prefix({});
    m_out += quote(text);
}

std::string JsonWriter::text() const {
    return m_out + (m_hasItems.empty() ? "\n" : "");
}

}  // namespace gm::cli
