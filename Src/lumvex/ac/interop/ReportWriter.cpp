// ReportWriter.cpp
#include "lumvex/ac/interop/ReportWriter.hpp"

#include "HostAPI.hpp"

#include <string>

namespace lumvex::ac::interop {
namespace {
// Written with the host's alert before the captured text when `alert` is set.
const char* const kAlertLine =
    "Hmmm... something went awfully wrong. Check 'File->Info->Session Report' for further "
    "details!";
} // namespace

void WriteReportText(const GS::UniString& text, bool withAlert) {
    // The fixed "%s" format carries the text as an argument.
    ACAPI_WriteReport(GS::UniString("%s"), withAlert, text);
}

void WriteReportText(const std::u16string& text, bool withAlert) {
    // The length is passed explicitly, so the text needs no terminating zero.
    WriteReportText(GS::UniString(text.data(), static_cast<USize>(text.size())), withAlert);
}

void StreamWriter::Flush() {
    if (writer != nullptr)
        writer->flush();
}

// For a ReportWriter this finds the stream already restored and does nothing.
StreamWriter::~StreamWriter() { _Restore(); }

void StreamWriter::_Restore() {
    // A null `redirected` marks a restore already done, which makes a second call a no-op.
    if (redirected == nullptr)
        return;
    if (writer != nullptr)
        writer->flush();
    redirected->rdbuf(savedBuffer);
    redirected = nullptr;
}

// The target's own buffer is saved before buffer's streambuf replaces it. Afterwards writes to
// target land in buffer.
ReportWriter::ReportWriter(std::ostream& target) {
    redirected = &target;
    writer = &buffer;
    savedBuffer = target.rdbuf();
    target.rdbuf(buffer.rdbuf());
}

// Runs before the member `buffer` is destroyed, so the target never points at a dead stream
// buffer.
ReportWriter::~ReportWriter() { _Restore(); }

void ReportWriter::Flush() {
    writer->flush();
    if (alert)
        WriteReportText(GS::UniString(kAlertLine), true);
    // str() returns everything captured since construction. It is converted with the default code
    // page.
    const std::string captured = buffer.str();
    WriteReportText(GS::UniString(captured.data(), static_cast<USize>(captured.size()), CC_Default),
                    false);
    // clear() resets only the stream's state flags, so the captured text remains for the next
    // Flush.
    buffer.clear();
}

} // namespace lumvex::ac::interop
