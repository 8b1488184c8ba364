#pragma once

#include <optional>
#include <string>

namespace kora::recording {

// A recording's file while it is written: "<name>.part" in its folder, always a new file.
// Finish closes it and gives it its final name; a name that is taken is never replaced:
// "<stem>-2<ending>", "-3" and so on are tried instead, passing over the numbers of other
// recordings still being written. A file whose recording does not
// finish keeps its ".part" name: what was recorded is never deleted. A recording that got
// nothing leaves no file: DiscardEmpty removes a file that holds nothing, and only such a
// file.
//
// Error contract: never throws. Create and Finish give nothing and set `error` (the path
// and the system's reason) when the file cannot be made, written out or named;
// DiscardEmpty gives false and sets `error` when the empty file cannot be removed.
class RecordingFile {
public:
    // Numbered names tried before giving up.
    static constexpr int kMaxNumber = 999;

    static std::optional<RecordingFile> Create(const std::string& folder, const std::string& name,
                                               std::string& error);

    RecordingFile(RecordingFile&& other) noexcept;
    RecordingFile& operator=(RecordingFile&& other) noexcept;
    RecordingFile(const RecordingFile&) = delete;
    RecordingFile& operator=(const RecordingFile&) = delete;
    ~RecordingFile();

    int Descriptor() const { return m_fd; }
    const std::string& PartPath() const { return m_part; }

    // The final name becomes `name` (what is learned of a recording while it is written).
    void Rename(std::string name) {
        m_name = std::move(name);
        m_number = 1;
    }
    // Writes the file out (fsync), closes it and renames it; the final path.
    std::optional<std::string> Finish(std::string& error);
    // Whether the file holds nothing (false when that cannot be told, or once it is closed).
    bool Empty() const;
    // Closes and removes the ".part" file if it holds nothing; true when it is gone. A file
    // that holds anything is left as it is (false, `error` untouched).
    bool DiscardEmpty(std::string& error);

private:
    RecordingFile(int fd, std::string folder, std::string name, int number, std::string part)
        : m_fd(fd), m_folder(std::move(folder)), m_name(std::move(name)), m_number(number),
          m_part(std::move(part)) {}
    void Close();

    int m_fd = -1;
    std::string m_folder;
    std::string m_name; // the name asked for
    int m_number = 1;   // and the number it got (1: none)
    std::string m_part;
};

} // namespace kora::recording
