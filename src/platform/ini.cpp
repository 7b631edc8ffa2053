/*
 * Reads and writes INI files through a process-wide cache of parsed documents, keyed by the
 * normalized absolute path. Each public call takes the cache mutex and asks Cache::get for the
 * document, which reparses only when the file's stat identity changed, then answers from the
 * document's lines and section index. Writes take the folder's FolderLock first, then the mutex,
 * edit one line and rebuild the index. They then either replace the file at once or, while a Batch
 * is open on it, mark the document dirty so that the outermost batch's end writes it. A document
 * that fails to reach the disk is dropped, so reads fall back to the file.
 */
#include "platform/ini.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unordered_map>

#include "platform/file_ops.h"
#include "platform/folder_lock.h"
#include "platform/text.h"
#include "platform/text_codec.h"

namespace gm::ini {

namespace fs = std::filesystem;

namespace {

// Marks the section of the lines before the first header; it is the largest size_t, so no real
// line index equals it.
constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);

// Only space and tab count as blanks, both for names and for values.
bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Returns a view into s, so the result lives only as long as the text s points at.
std::u16string_view trim(std::u16string_view s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// The stat identity a cached document was parsed from. A difference in any field, such as the new
// inode an atomic replacement gives, makes Cache::get parse the file again. A default-constructed
// FileId equals the one statFile gives for a missing name.
struct FileId {
    bool exists = false;     // a regular file
    bool occupied = false;   // something (a file, a folder, a FIFO ...) has the name
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    std::int64_t mtimeNs = 0;
    std::int64_t ctimeNs = 0;  // a change of the mode shows here
    bool operator==(const FileId&) const = default;
};

// stat follows symbolic links, so a link to a regular file counts as that file; when stat fails
// every field stays zero or false. Times are folded into nanoseconds: 12 s and 500 ns give
// 12000000500.
FileId statFile(const fs::path& path) {
    FileId id;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        id.occupied = true;
        id.exists = S_ISREG(st.st_mode);
        id.dev = st.st_dev;
        id.ino = st.st_ino;
        id.size = st.st_size;
        id.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        id.ctimeNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    }
    return id;
}

// One section's span of lines: the body runs from header + 1 (or from 0 for the preamble) up to
// end, and keys only records lines of that span.
struct Section {
    std::size_t header = kNoLine;  // kNoLine for the lines before the first section
    std::size_t end = 0;           // one past the section's last line
    std::unordered_map<std::u16string, std::size_t> keys;  // lower-case key -> first line
};

// One parsed file.
struct Document {
    // The identity seen at parse time, or after our own write; Cache::get compares it to decide on
    // a reparse.
    FileId id;
    FileState state = FileState::Missing;
    TextEncoding encoding = TextEncoding::Utf8;
    // Stays CRLF when the file has no line end at all, as in a new file or a single line without
    // an end.
    std::u16string_view newLineEnd = u"\r\n";  // for added lines: the file's first line end
    std::vector<std::u16string> lines;
    // Holds views of string literals only, so they stay valid when lines and ends grow or shift.
    std::vector<std::u16string_view> ends;  // each line's own end ("" for a last line without one)
    // Rebuilt by index() after every edit; element 0 is always the preamble, even when it is
    // empty.
    std::vector<Section> sections;
    std::unordered_map<std::u16string, std::size_t> sectionIndex;  // first copy only
    // The number of open Batch objects on this file; while it is above zero, writes only set
    // dirty.
    int batchDepth = 0;
    // Set when lines hold changes not yet on disk; Cache::get then trusts the lines over the file.
    bool dirty = false;

    void index();
    const Section* find(std::u16string_view section) const;
};

// The section name of a header line, or nothing when the line is no header.
std::optional<std::u16string_view> headerName(std::u16string_view line) {
    const auto t = trim(line);
    if (t.empty() || t.front() != u'[') {
        return std::nullopt;
    }
    // The name ends at the first ']' and anything after it is ignored: "  [ Net ] x" gives "Net".
    // A '[' line without ']' is no header and may still be read as a key line.
    const auto close = t.find(u']');
    if (close == std::u16string_view::npos) {
        return std::nullopt;
    }
    return trim(t.substr(1, close - 1));
}

// The key of a key line, or nothing. A comment line ";K=1" has the key ";K": only a
// lookup of that full name finds it; the names of a section leave it out.
std::optional<std::u16string_view> keyName(std::u16string_view line) {
    const auto t = trim(line);
    if (t.empty()) {
        return std::nullopt;
    }
    // Splits at the first '=', so "a=b=c" has the key "a" and the raw value "b=c".
    const auto eq = t.find(u'=');
    if (eq == std::u16string_view::npos) {
        return std::nullopt;
    }
    return trim(t.substr(0, eq));
}

bool isComment(std::u16string_view line) {
    const auto t = trim(line);
    return !t.empty() && t.front() == u';';
}

// Only called on key lines, whose '=' keyName has already found; the value is everything after the
// first '=', trimmed.
std::u16string_view rawValue(std::u16string_view line) {
    const auto eq = line.find(u'=');
    return trim(line.substr(eq + 1));
}

// Removes one pair only when both ends hold the same quote: "'x'" gives x, while "\"x'" or a lone
// quote stay as they are.
std::u16string_view unquote(std::u16string_view v) {
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

// Walks the lines once. Each header closes the running section at its own line, so a section's end
// is the next header's index or the line count. Both maps use try_emplace, so the first copy of a
// section and the first line of a key win.
void Document::index() {
    sections.clear();
    sectionIndex.clear();
    Section current;  // the lines before the first section
    // Stores the running section with its end and starts a fresh one; returns the stored section's
    // index for the name map.
    auto close = [&](std::size_t end) {
        current.end = end;
        const std::size_t at = sections.size();
        sections.push_back(std::move(current));
        current = Section{};
        return at;
    };
    std::u16string currentName;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const auto name = headerName(lines[i])) {
            const std::size_t at = close(i);
            sectionIndex.try_emplace(currentName, at);
            currentName = asciiLower(*name);
            current.header = i;
            continue;
        }
        if (const auto key = keyName(lines[i])) {
            current.keys.try_emplace(asciiLower(*key), i);
        }
    }
    const std::size_t at = close(lines.size());
    sectionIndex.try_emplace(currentName, at);
    // The preamble is section "" only when it has lines or no explicit "[]" exists;
    // try_emplace above already keeps the first occurrence.
}

// Looks up the trimmed, lower-cased name, so " NET " finds [net]. The result points into sections
// and stays valid only until the next index().
const Section* Document::find(std::u16string_view section) const {
    const auto it = sectionIndex.find(asciiLower(trim(section)));
    return it == sectionIndex.end() ? nullptr : &sections[it->second];
}

// Builds a document from the identity already taken by stat, so the cache records what the file
// was before it was read. A name that is missing or not a regular file yields an empty indexed
// document: write fills it when Missing and refuses it otherwise.
std::unique_ptr<Document> parse(const fs::path& path, const FileId& id) {
    auto doc = std::make_unique<Document>();
    doc->id = id;
    if (!id.exists) {
        doc->state = id.occupied ? FileState::NotRegular : FileState::Missing;
        doc->index();
        return doc;
    }
    std::string bytes;
    const FileProblem problem = readFileBytesChecked(path, bytes);
    if (problem != FileProblem::None) {
        // Read again next time: what failed may be mended without a change of the id.
        doc->id = FileId{};
        doc->state = problem == FileProblem::Missing      ? FileState::Missing
                     : problem == FileProblem::NotRegular ? FileState::NotRegular
                                                          : FileState::Unreadable;
        doc->index();
        return doc;
    }
    DecodedText decoded = decodeText(bytes);
    doc->encoding = decoded.encoding;
    // Text that does not decode losslessly is still split into lines for reading, but write
    // refuses to replace it.
    doc->state = decoded.lossless ? FileState::Ok : FileState::Undecodable;
    const std::u16string& text = decoded.text;
    // CRLF, LF and a lone CR each end a line, also mixed in one file; every line keeps
    // its own end when the file is written back.
    bool firstEnd = true;
    std::size_t start = 0;
    // Example: "a\r\nb\rc" gives the lines a, b, c with the ends "\r\n", "\r" and "". A text that
    // ends with a line end adds no empty last line.
    while (start < text.size()) {
        const auto stop = text.find_first_of(u"\r\n", start);
        if (stop == std::u16string::npos) {
            doc->lines.emplace_back(text, start, text.size() - start);
            doc->ends.emplace_back();
            break;
        }
        std::u16string_view end = text[stop] == u'\n' ? u"\n" : u"\r";
        // A '\r' followed by '\n' is one CRLF end, so the '\n' does not also end an empty line.
        if (text[stop] == u'\r' && stop + 1 < text.size() && text[stop + 1] == u'\n') {
            end = u"\r\n";
        }
        doc->lines.emplace_back(text, start, stop - start);
        doc->ends.push_back(end);
        if (firstEnd) {
            doc->newLineEnd = end;
            firstEnd = false;
        }
        start = stop + end.size();
    }
    doc->index();
    return doc;
}

// Inserts a line before line at, ending as the file's lines end. A line added after a
// last line without an end becomes the last line without one.
void insertLine(Document& doc, std::size_t at, std::u16string line) {
    std::u16string_view end = doc.newLineEnd;
    // Example: appending "b=2" to a file "a=1" that has no final end gives "a=1" ending with
    // newLineEnd, then "b=2" with no end.
    if (at == doc.lines.size() && at > 0 && doc.ends[at - 1].empty()) {
        doc.ends[at - 1] = doc.newLineEnd;
        end = {};
    }
    doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    doc.ends.insert(doc.ends.begin() + static_cast<std::ptrdiff_t>(at), end);
}

// Reserves two extra units per line, the longest line end. An empty result from encodeText makes
// flush report WriteFailed.
std::optional<std::string> serialize(const Document& doc) {
    std::u16string text;
    std::size_t total = 0;
    for (const auto& l : doc.lines) total += l.size() + 2;
    text.reserve(total);
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        text += doc.lines[i];
        text += doc.ends[i];
    }
    return encodeText(text, doc.encoding);
}

// The single process-wide store of parsed documents. m_docs is used only with the mutex held, and
// when the FolderLock is taken it is taken before the mutex; the two counters are atomic.
class Cache {
public:
    static Cache& instance() {
        static Cache cache;
        return cache;
    }

    std::mutex mutex;
    std::atomic<std::uint64_t> parses{0};
    std::atomic<std::uint64_t> replacements{0};

    // Gives one key to every spelling of a path, so "./a/../b.ini" and its absolute form share a
    // document. When absolute() fails, the path is only normalized lexically.
    static fs::path keyOf(const fs::path& file) {
        std::error_code ec;
        fs::path abs = fs::absolute(file, ec);
        return (ec ? file : abs).lexically_normal();
    }

    // The current document of a file; the mutex must be held.
    Document& get(const fs::path& key) {
        // operator[] creates an empty slot for a new key, which the test below then fills by
        // parsing.
        auto& slot = m_docs[key];
        if (slot && slot->dirty) {
            return *slot;  // our pending batch is newer than the disk
        }
        const FileId id = statFile(key);
        // Parses when nothing is cached or when the stat identity differs from the one parsed.
        if (!slot || !(slot->id == id) || (!id.exists && slot->id.exists)) {
            // A reparse keeps the batch count, so an open Batch still balances its end when the
            // file changed on disk in the meantime.
            const int depth = slot ? slot->batchDepth : 0;
            slot = parse(key, id);
            slot->batchDepth = depth;
            // Only reads of real files count as parses; missing names do not.
            if (id.exists) {
                ++parses;
            }
        }
        return *slot;
    }

    // Writes a changed document to disk; the mutex must be held. On failure the
    // document is dropped, so that reads show the file as it is on disk.
    Status flush(const fs::path& key, Document& doc) {
        // Cleared first: on success the lines match the disk, and on failure the document is
        // replaced anyway.
        doc.dirty = false;
        const std::optional<std::string> bytes = serialize(doc);
        const bool ok = bytes && writeFileAtomically(key, *bytes);
        if (!ok) {
            const int depth = doc.batchDepth;
            // After this line doc refers to the erased document, so its batch depth was copied
            // first. An open batch gets a fresh parse that carries that depth, so its end still
            // balances.
            m_docs.erase(key);
            if (depth > 0) {
                m_docs[key] = parse(key, statFile(key));
                m_docs[key]->batchDepth = depth;
            }
            return Status::WriteFailed;
        }
        ++replacements;
        // Records the new stat identity so the next get does not reparse the file just written;
        // state becomes Ok because a file that was missing now exists.
        doc.id = statFile(key);
        doc.state = FileState::Ok;
        return Status::Ok;
    }

    // Forgets a document (pending writes included); the mutex must be held.
    void drop(const fs::path& key) { m_docs.erase(key); }

    // Writes every dirty document, ignoring failures, then forgets all of them. An open batch
    // afterwards finds a fresh document with depth 0, which Batch::end tolerates.
    void clear() {
        for (auto& [key, doc] : m_docs) {
            if (doc && doc->dirty) {
                flush(key, *doc);
            }
        }
        m_docs.clear();
    }

private:
    struct PathHash {
        std::size_t operator()(const fs::path& p) const { return fs::hash_value(p); }
    };
    std::unordered_map<fs::path, std::unique_ptr<Document>, PathHash> m_docs;
};

// Shared by writeString and writeNumber: checks the text, loads the document under both locks,
// edits one line and stores the result.
Status write(const fs::path& file, std::u16string_view section, std::u16string_view key,
             std::u16string_view value) {
    if (hasControlCharacter(section) || hasControlCharacter(key) || hasControlCharacter(value)) {
        return Status::ControlCharacter;
    }
    Cache& cache = Cache::instance();
    const fs::path path = Cache::keyOf(file);
    // The folder's lock first, then the cache: the file is read, changed and replaced
    // without another process of the program in between.
    const FolderLock folderLock(lockFolderOf(path));
    std::lock_guard lock(cache.mutex);
    Document& doc = cache.get(path);
    // A Missing document passes, and the write creates the file; the refusals below keep a file
    // whose content was not fully read from being written over.
    if (doc.state == FileState::Undecodable) {
        return Status::Undecodable;
    }
    if (doc.state == FileState::NotRegular || doc.state == FileState::Unreadable) {
        return Status::Unreadable;
    }
    const std::u16string_view sectionName = trim(section);
    const std::u16string_view keyText = trim(key);
    // The new line has no spaces around '=': the key " Port " with the value "80" gives "Port=80".
    std::u16string newLine = std::u16string(keyText) + u"=" + std::u16string(value);
    const Section* sec = doc.find(sectionName);
    if (sec == nullptr) {
        // A missing section goes at the end of the file, header first.
        insertLine(doc, doc.lines.size(), u"[" + std::u16string(sectionName) + u"]");
        insertLine(doc, doc.lines.size(), std::move(newLine));
        // Two lines now means that the document was empty before.
        if (doc.lines.size() == 2) {
            doc.ends[1] = doc.newLineEnd;  // a new file ends with a line end
        }
    } else {
        const auto it = sec->keys.find(asciiLower(keyText));
        if (it != sec->keys.end()) {
            std::u16string& line = doc.lines[it->second];
            // An unchanged value skips the replacement and leaves the disk untouched; it is
            // compared with the raw value, quotes included.
            if (rawValue(line) == value) {
                return Status::Ok;  // the key already holds this value
            }
            // Keeps the key's spelling and indentation from the file: "  Port = 80" set to "81"
            // becomes "  Port=81", and the line's end stays in ends.
            const auto spelling = *keyName(line);
            const auto lead = line.find_first_not_of(u" \t");
            line = line.substr(0, lead) + std::u16string(spelling) + u"=" + std::u16string(value);
        } else {
            // A new key goes after the section's last non-blank line: with the body lines "a=1"
            // and "", it lands between them and the blank line stays as the separator. Backing up
            // stops at the first body line.
            std::size_t at = sec->end;
            const std::size_t first = sec->header == kNoLine ? 0 : sec->header + 1;
            while (at > first && trim(doc.lines[at - 1]).empty()) {
                --at;
            }
            insertLine(doc, at, std::move(newLine));
        }
    }
    // The edit shifted the line numbers, so the index is rebuilt before any further lookup.
    doc.index();
    if (doc.batchDepth > 0) {
        doc.dirty = true;
        return Status::Ok;
    }
    return cache.flush(path, doc);
}

}  // namespace

const char* statusText(Status status) {
    switch (status) {
    case Status::Ok: return "ok";
    case Status::ControlCharacter: return "a section, key or value holds a control character";
    case Status::Undecodable: return "the file cannot be decoded and is left as it is";
    case Status::WriteFailed: return "the file cannot be written";
    case Status::Unreadable: return "the file cannot be read and is left as it is";
    }
    return "unknown";
}

// Goes through the cache, so it also reparses the file when it changed on disk.
FileState fileState(const fs::path& file) {
    Cache& cache = Cache::instance();
    const fs::path path = Cache::keyOf(file);
    std::lock_guard lock(cache.mutex);
    return cache.get(path).state;
}

const char* fileStateText(FileState state) {
    switch (state) {
    case FileState::Ok: return "";
    case FileState::Missing: return "it does not exist";
    case FileState::NotRegular: return "it is not a regular file";
    case FileState::Unreadable: return "it cannot be read";
    case FileState::Undecodable: return "its text cannot be decoded";
    }
    return "it cannot be read";
}

// Zero units leave no room even for the terminator, so nothing is returned. The value is unquoted
// before the limit applies: "\"abcdef\"" read with 4 units gives "abc".
std::u16string readString(const fs::path& file, std::u16string_view section,
                          std::u16string_view key, std::u16string_view defaultValue,
                          std::size_t bufferUnits) {
    if (bufferUnits == 0) {
        return {};
    }
    std::u16string_view result = defaultValue;
    Cache& cache = Cache::instance();
    const fs::path path = Cache::keyOf(file);
    std::lock_guard lock(cache.mutex);
    const Document& doc = cache.get(path);
    if (const Section* sec = doc.find(section)) {
        const auto it = sec->keys.find(asciiLower(trim(key)));
        if (it != sec->keys.end()) {
            result = unquote(rawValue(doc.lines[it->second]));
        }
    }
    // A caller of the platform's read sees a NUL-terminated text: a NUL byte ends it.
    result = result.substr(0, std::min(result.find(u'\0'), bufferUnits - 1));
    return std::u16string(result);
}

std::int32_t readNumber(const fs::path& file, std::u16string_view section,
                        std::u16string_view key, std::size_t maxChars) {
    // The limit applies to the characters before conversion: with maxChars 2, a stored "1234"
    // reaches wtoi as "12".
    return wtoi(readString(file, section, key, u"", maxChars + 1));
}

Status writeString(const fs::path& file, std::u16string_view section, std::u16string_view key,
                   std::u16string_view value) {
    return write(file, section, key, value);
}

Status writeNumber(const fs::path& file, std::u16string_view section, std::u16string_view key,
                   long long value) {
    // The number is stored as formatInt's text, through the same path as a string.
    return write(file, section, key, formatInt(value));
}

// Lists the headers in file order and keeps a header only when the name map points at its own
// section, so of "[A]" followed by "[a]" only "A" is listed. The preamble has no header and is
// left out.
std::vector<std::u16string> sectionNames(const fs::path& file) {
    Cache& cache = Cache::instance();
    const fs::path path = Cache::keyOf(file);
    std::lock_guard lock(cache.mutex);
    const Document& doc = cache.get(path);
    std::vector<std::u16string> names;
    for (std::size_t i = 0; i < doc.sections.size(); ++i) {
        const Section& s = doc.sections[i];
        if (s.header == kNoLine) {
            continue;
        }
        const auto name = *headerName(doc.lines[s.header]);
        const auto it = doc.sectionIndex.find(asciiLower(name));
        if (it != doc.sectionIndex.end() && it->second == i) {
            names.emplace_back(name);
        }
    }
    return names;
}

std::vector<std::u16string> keyNames(const fs::path& file, std::u16string_view section) {
    Cache& cache = Cache::instance();
    const fs::path path = Cache::keyOf(file);
    std::lock_guard lock(cache.mutex);
    const Document& doc = cache.get(path);
    std::vector<std::u16string> names;
    if (const Section* sec = doc.find(section)) {
        // Starts after the header line. Comment lines are skipped even though they are indexed as
        // keys, and a key counts only at the line the map holds, its first occurrence.
        const std::size_t first = sec->header == kNoLine ? 0 : sec->header + 1;
        for (std::size_t i = first; i < sec->end; ++i) {
            if (const auto key = keyName(doc.lines[i]); key && !isComment(doc.lines[i])) {
                const auto it = sec->keys.find(asciiLower(*key));
                if (it != sec->keys.end() && it->second == i) {
                    names.emplace_back(*key);
                }
            }
        }
    }
    return names;
}

// The folder lock is taken in the member initializer, before the cache mutex, in the same order
// write uses; it stays held until end.
Batch::Batch(fs::path file)
    : m_file(Cache::keyOf(file)), m_lock(std::make_unique<FolderLock>(lockFolderOf(m_file))) {
    Cache& cache = Cache::instance();
    std::lock_guard lock(cache.mutex);
    ++cache.get(m_file).batchDepth;
}


// The status of a commit made here is lost; call commit() to see it.
Batch::~Batch() {
    if (m_open) {
        commit();
    }
}

Status Batch::commit() {
    return end(true);
}

void Batch::discard() {
    end(false);
}

// m_open is cleared first, so a second commit, a discard or the destructor does nothing.
Status Batch::end(bool keep) {
    if (!m_open) {
        return Status::Ok;
    }
    m_open = false;
    Status status = Status::Ok;
    {
        Cache& cache = Cache::instance();
        std::lock_guard lock(cache.mutex);
        Document& doc = cache.get(m_file);
        // The guard keeps the count at zero when the document was forgotten and reparsed with
        // depth 0 during the batch.
        if (doc.batchDepth > 0) {
            --doc.batchDepth;
        }
        // Only the outermost batch acts. A discard drops the document, so the next read parses the
        // disk again.
        if (doc.batchDepth == 0 && doc.dirty) {
            if (keep) {
                status = cache.flush(m_file, doc);
            } else {
                cache.drop(m_file);
            }
        }
    }
    // The folder lock is released only after the cache mutex, the reverse of the order in which
    // they were taken.
    m_lock.reset();
    return status;
}

// The counters are atomic, so they are read without the cache mutex.
Stats stats() {
    Cache& cache = Cache::instance();
    return {cache.parses.load(), cache.replacements.load()};
}

void resetStats() {
    Cache& cache = Cache::instance();
    cache.parses = 0;
    cache.replacements = 0;
}

void forget(const fs::path& file) {
    Cache& cache = Cache::instance();
    const fs::path path = Cache::keyOf(file);
    std::lock_guard lock(cache.mutex);
    cache.drop(path);
}

void clearCache() {
    Cache& cache = Cache::instance();
    std::lock_guard lock(cache.mutex);
    cache.clear();
}

}  // namespace gm::ini
