#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gm::cli {

// Writes JSON text with two-space indentation: objects and arrays are opened and closed
// in order, keys and values added in between. Strings are UTF-8; control characters,
// quotes and backslashes are escaped.
class JsonWriter {
public:
    void beginObject(std::string_view key = {});
    void endObject();
    void beginArray(std::string_view key = {});
    void endArray();
    void value(std::string_view key, std::string_view text);
    void value(std::string_view key, const char* text) { value(key, std::string_view(text)); }
    void value(std::string_view key, long long number);
    void value(std::string_view key, int number) { value(key, static_cast<long long>(number)); }
    void value(std::string_view key, bool flag);
    // An element of the enclosing array.
    void element(long long number);
    void element(std::string_view text);

    // The text, with a final newline once every object and array is closed.
    std::string text() const;

    static std::string quote(std::string_view text);

private:
    void prefix(std::string_view key);
    void open(std::string_view key, char bracket);
    void close(char bracket);

    std::string m_out;
    std::vector<bool> m_hasItems;  // per open level: whether an item was written
};

}  // namespace gm::cli
