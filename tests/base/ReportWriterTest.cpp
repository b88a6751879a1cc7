// Tests of the session report writers and the host error names.
#include "lumvex/ac/interop/ReportWriter.hpp"

#include "HostAPI.hpp"
#include "hostsim/Host.hpp"
#include "lumvex/ac/interop/ErrorNames.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using lumvex::ac::interop::GetErrorName;
using lumvex::ac::interop::ReportWriter;
using lumvex::ac::interop::StreamWriter;

namespace {

// When alert is set, this text is written as a separate entry with the alert flag, ahead of the
// captured text.
const char* const kAlertLine = "Hmmm... something went awfully wrong. Check 'File->Info->Session "
                               "Report' for further details!";

// A report entry reduced to its text and alert flag, so whole logs can be compared; PrintTo makes
// gtest print mismatches readably.
struct Entry {
    std::string text;
    bool withAlert;
    bool operator==(const Entry& o) const { return text == o.text && withAlert == o.withAlert; }
};

void PrintTo(const Entry& e, std::ostream* os) {
    *os << "{\"" << e.text << "\", " << (e.withAlert ? "alert" : "no alert") << "}";
}

// Collects the simulated host's report log, and fails any entry whose text was passed as a format
// string, since a '%' in captured text would then be read as a directive.
std::vector<Entry> Report() {
    std::vector<Entry> entries;
    for (const hostsim::ReportEntry& e : hostsim::ReportLog()) {
        EXPECT_FALSE(e.formatMisuse) << "text passed as a format: " << e.Utf8();
        entries.push_back(Entry{e.Utf8(), e.withAlert});
    }
    return entries;
}

} // namespace

// While a ReportWriter lives, output to its stream is captured; Flush sends it as one entry,
// preceded by the alert entry when alert is set. An empty capture still gives an empty entry, and
// an invalid byte becomes the replacement character.
TEST(ReportWriter, FlushWritesCapturedTextAfterTheAlertLine) {
    struct Case {
        const char* name;
        std::string written;
        bool alert;
        std::vector<Entry> report;
    };
    const Case cases[] = {
        {"plain text", "Loaded 3 charts\n", false, {{"Loaded 3 charts\n", false}}},
        {"nothing captured", "", false, {{"", false}}},
        {"alert, then the text without it",
         "boom\n",
         true,
         {{kAlertLine, true}, {"boom\n", false}}},
        {"alert with nothing captured", "", true, {{kAlertLine, true}, {"", false}}},
        {"percent and non-ASCII intact",
         "100% Caf\xC3\xA9 %s %d %%\n",
         false,
         {{"100% Caf\xC3\xA9 %s %d %%\n", false}}},
        {"invalid UTF-8 replaced", "a\xFFz", false, {{"a\xEF\xBF\xBDz", false}}},
        {"zero byte kept", std::string("a\0b", 3), false, {{std::string("a\0b", 3), false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The report log is cleared so that each case sees only its own entries.
        hostsim::Reset();
        std::ostringstream target;
        {
            ReportWriter writer(target);
            target << c.written;
            writer.alert = c.alert;
            writer.Flush();
        }
        EXPECT_EQ(Report(), c.report);
        // The captured text never reaches the stream's own buffer, which stays empty.
        EXPECT_EQ(target.str(), ""); // nothing reached the stream's own destination
    }
}

// Flush does not clear the capture, so the second flush sends "one" again together with " two",
// giving "one two".
TEST(ReportWriter, SecondFlushWritesTheTextAgain) {
    std::ostringstream target;
    ReportWriter writer(target);
    target << "one";
    writer.Flush();
    target << " two";
    writer.Flush();
    EXPECT_EQ(Report(), (std::vector<Entry>{{"one", false}, {"one two", false}}));
}

// Destroying the writer puts the original buffer back, clears the badbit set while capturing and
// discards unflushed text; only the text before and after the capture reaches the stream.
TEST(ReportWriter, DestructionRestoresTheStreamAndDropsUnflushedText) {
    std::ostringstream target;
    target << "before|";
    {
        ReportWriter writer(target);
        target << "captured";
        target.setstate(std::ios::badbit);
    }
    EXPECT_TRUE(target.good()); // the restored stream's error state is cleared
    target << "|after";
    EXPECT_EQ(target.str(), "before||after");
    EXPECT_TRUE(hostsim::ReportLog().empty());
}

// The inner writer captures over the outer one and hands the capture back to it when destroyed, so
// "again" joins "outer " in the outer capture; after both are gone, the stream holds only "own".
TEST(ReportWriter, NestedWritersOverOneStreamUnwindInReverse) {
    std::ostringstream target;
    {
        ReportWriter outer(target);
        target << "outer ";
        {
            ReportWriter inner(target);
            target << "inner";
            inner.Flush();
        }
        target << "again";
        outer.Flush();
    }
    target << "own";
    EXPECT_EQ(Report(), (std::vector<Entry>{{"inner", false}, {"outer again", false}}));
    EXPECT_EQ(target.str(), "own");
}

// Capturing works on std::cout and std::cerr as well; entries appear in the order of the Flush
// calls, not the order in which the writers were built.
TEST(ReportWriter, CapturesTheStandardStreams) {
    {
        ReportWriter err(std::cerr);
        ReportWriter out(std::cout);
        std::cout << "to out";
        std::cerr << "to err";
        err.alert = true;
        err.Flush();
        out.Flush();
    }
    EXPECT_EQ(Report(),
              (std::vector<Entry>{{kAlertLine, true}, {"to err", false}, {"to out", false}}));
    EXPECT_TRUE(std::cout.good());
}

// A default-built StreamWriter has no stream attached, and its Flush adds no entry.
TEST(ReportWriter, EmptyStreamWriterRedirectsNothing) {
    StreamWriter writer;
    writer.Flush();
    EXPECT_TRUE(hostsim::ReportLog().empty());
}

// Pairs each code with its own spelling through the stringizing operator, so the expected names
// cannot drift from the constants.
#define ERROR_CASE(code)                                                                           \
    { code, #code }

TEST(ErrorNames, EveryTabledCodeHasItsConstantsName) {
    struct Case {
        GSErrCode code;
        const char* name;
    };
    // The names come from the constants themselves.
    const Case cases[] = {
        ERROR_CASE(APIERR_GENERAL),
        ERROR_CASE(APIERR_MEMFULL),
        ERROR_CASE(APIERR_CANCEL),
        ERROR_CASE(APIERR_BADID),
        ERROR_CASE(APIERR_BADINDEX),
        ERROR_CASE(APIERR_BADNAME),
        ERROR_CASE(APIERR_BADPARS),
        ERROR_CASE(APIERR_BADPOLY),
        ERROR_CASE(APIERR_BADDATABASE),
        ERROR_CASE(APIERR_BADWINDOW),
        ERROR_CASE(APIERR_BADKEYCODE),
        ERROR_CASE(APIERR_BADPLATFORMSIGN),
        ERROR_CASE(APIERR_BADPLANE),
        ERROR_CASE(APIERR_BADUSERID),
        ERROR_CASE(APIERR_BADVALUE),
        ERROR_CASE(APIERR_BADELEMENTTYPE),
        ERROR_CASE(APIERR_IRREGULARPOLY),
        ERROR_CASE(APIERR_NO3D),
        ERROR_CASE(APIERR_NOMORE),
        ERROR_CASE(APIERR_NOPLAN),
        ERROR_CASE(APIERR_NOLIB),
        ERROR_CASE(APIERR_NOLIBSECT),
        ERROR_CASE(APIERR_NOSEL),
        ERROR_CASE(APIERR_NOTEDITABLE),
        ERROR_CASE(APIERR_NOTSUBTYPEOF),
        ERROR_CASE(APIERR_NOTEQUALMAIN),
        ERROR_CASE(APIERR_NOTEQUALREVISION),
        ERROR_CASE(APIERR_NOTEAMWORKPROJECT),
        ERROR_CASE(APIERR_NOUSERDATA),
        ERROR_CASE(APIERR_MOREUSER),
        ERROR_CASE(APIERR_LINKEXIST),
        ERROR_CASE(APIERR_LINKNOTEXIST),
        ERROR_CASE(APIERR_WINDEXIST),
        ERROR_CASE(APIERR_WINDNOTEXIST),
        ERROR_CASE(APIERR_UNDOEMPTY),
        ERROR_CASE(APIERR_REFERENCEEXIST),
        ERROR_CASE(APIERR_ATTREXIST),
        ERROR_CASE(APIERR_DELETED),
        ERROR_CASE(APIERR_LOCKEDLAY),
        ERROR_CASE(APIERR_HIDDENLAY),
        ERROR_CASE(APIERR_INVALFLOOR),
        ERROR_CASE(APIERR_NOTMINE),
        ERROR_CASE(APIERR_NOACCESSRIGHT),
        ERROR_CASE(APIERR_MODULNOTINSTALLED),
        ERROR_CASE(APIERR_MODULCMDMINE),
        ERROR_CASE(APIERR_MODULCMDNOTSUPPORTED),
        ERROR_CASE(APIERR_MODULCMDVERSNOTSUPPORTED),
        ERROR_CASE(APIERR_NOMODULEDATA),
        ERROR_CASE(APIERR_PAROVERLAP),
        ERROR_CASE(APIERR_PARMISSING),
        ERROR_CASE(APIERR_PAROVERFLOW),
        ERROR_CASE(APIERR_PARIMPLICIT),
        ERROR_CASE(APIERR_RUNOVERLAP),
        ERROR_CASE(APIERR_RUNMISSING),
        ERROR_CASE(APIERR_RUNOVERFLOW),
        ERROR_CASE(APIERR_RUNIMPLICIT),
        ERROR_CASE(APIERR_RUNPROTECTED),
        ERROR_CASE(APIERR_EOLOVERLAP),
        ERROR_CASE(APIERR_TABOVERLAP),
        ERROR_CASE(APIERR_NOTINIT),
        ERROR_CASE(APIERR_NESTING),
        ERROR_CASE(APIERR_NOTSUPPORTED),
        ERROR_CASE(APIERR_REFUSEDCMD),
        ERROR_CASE(APIERR_REFUSEDPAR),
        ERROR_CASE(APIERR_READONLY),
        ERROR_CASE(APIERR_SERVICEFAILED),
        ERROR_CASE(APIERR_MISSINGCODE),
        ERROR_CASE(APIERR_MISSINGDEF),
    };
    // The count fixes the size of the table, so any added or dropped row is noticed.
    EXPECT_EQ(std::size(cases), 68u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetErrorName(c.code), c.name);
    }
}

TEST(ErrorNames, OtherCodesAreUnknown) {
    const int unknown[] = {
        0,
        -1,
        -7003,
        -50,
        APIERR_NAMEALREADYUSED,
        APIERR_BADPROPERTY,
        APIERR_BADCLASSIFICATION,
        APIERR_COMMANDFAILED,
        APIERR_NEEDSUNDOSCOPE,
        // just outside each run
        int(0x81060000),
        int(0x81060004),
        int(0x81060064),
        int(0x81060073),
        int(0x810600C8),
        int(0x810600D4),
        int(0x810600DB),
        int(0x8106012C),
        int(0x81060190),
        int(0x81060196),
        int(0x810601F4),
        int(0x810601F9),
        int(0x810601FD),
        int(0x81060203),
        int(0x81060207),
        int(0x81060209),
        int(0x81060211),
        int(0x81060213),
        int(0x81060384),
        int(0x810603E8),
        int(0x810603EB),
        int(0x01060001),
        0x7FFFFFFF,
    };
    for (int code : unknown) {
        SCOPED_TRACE(code);
        EXPECT_EQ(GetErrorName(code), "???");
    }
}
