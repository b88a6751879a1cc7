// ReportWriter.hpp: captures what is written to an output stream and writes it to the host's
// session report.
#pragma once

#include "GSRoot.hpp"

#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

namespace lumvex::ac::interop {

// Appends `text` to the session report as it is: it is the argument of a fixed format, so a
// '%' in it is never read as a directive.
void WriteReportText(const GS::UniString& text, bool withAlert);
// The same for UTF-16 text.
void WriteReportText(const std::u16string& text, bool withAlert);

class StreamWriter {
public:
    StreamWriter() = default;
    StreamWriter(const StreamWriter&) = delete;
    StreamWriter& operator=(const StreamWriter&) = delete;

    virtual void Flush();
    // Gives the redirected stream its own buffer back.
    virtual ~StreamWriter();

protected:
    // Flushes the writer and gives `redirected` its buffer back (once).
    void _Restore();

    std::streambuf* savedBuffer = nullptr;
    std::ostream* writer = nullptr;
    std::ostream* redirected = nullptr;
};

// While it lives, everything written to the target stream lands in `buffer`. Two writers over
// one stream must be destroyed in reverse order of construction.
class ReportWriter : public StreamWriter {
public:
    explicit ReportWriter(std::ostream& target);
    // Restores the target before `buffer` goes; text captured since the last Flush is dropped.
    ~ReportWriter() override;

    // Writes the alert line (with the host's alert) when `alert` is set, then the whole
    // captured text (without), even when empty. The text stays: a second Flush writes it
    // again.
    void Flush() override;

    std::stringstream buffer;
    bool alert = false;
};

} // namespace lumvex::ac::interop
