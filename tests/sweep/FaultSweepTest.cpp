// FaultSweepTest.cpp: the demo played through the loaded module as the host program plays it,
// once cleanly and then with each host call of the clean run's call log failing in turn: with
// an error code, by throwing, and missing altogether; allocations and array appends included.
// Every run starts from a fresh host in a child process with a time limit and is judged against
// the clean run: the process lives, nothing escapes into the host, nothing is misused, nothing
// of the add-on's is left after FreeData and the unload beyond what the clean run leaves, and
// what the user gets differs from the clean run only with a session report entry of its own or
// as paint mode ending at a click.
#include "HostAPI.hpp"
#include "ProjectFile.hpp"
#include "Scenario.hpp"
#include "Session.hpp"
#include "Summary.hpp"
#include "hostsim/AddOnHost.hpp"
#include "hostsim/Dialogs.hpp"
#include "hostsim/Host.hpp"
#include "hostsim/Model3D.hpp"
#include "hostsim/ProcessWindow.hpp"
#include "hostsim/Resources.hpp"
#include "hostsim/Selectors.hpp"
#include "support/TempFolder.hpp"

#include <algorithm>
#include <boost/filesystem.hpp>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iomanip>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = boost::filesystem;
using hostprogram::Scenario;

namespace {

// Array appends enter the case table under this name even though they are not logged as host
// calls: they are counted apart through ArrayAppendCount and armed by count through
// FailArrayAppends, not by name.
const std::string kArrayAppend = "GS::Array append";

// ---- One run, in a child process ----

enum class FaultKind { None, Code, Throw, Missing };

// One run's fault: with None nothing is armed; call names the host call, and after is the
// zero-based occurrence of it at which the fault fires, which Missing ignores; scenario is a copy
// of the demo that reference runs change.
struct RunSetup {
    FaultKind kind = FaultKind::None;
    std::string call;
    int after = 0;
    Scenario scenario;
};

// The dialog and drawing toolkits' calls answer no error: they fail only by throwing (the
// stand-in's answer to an injected code, a neutral value or nothing done, is not a failure the
// add-on could see).
bool AnswersNoError(const std::string& call) {
    // These are matched by exact name, while every DG:: and NewDisplay:: call is matched by its
    // prefix below.
    static const std::set<std::string> voidFunctions = {
        "DGBeginMoveGrowItems", "DGEndMoveGrowItems", "DGEnableToolTips", "DGMoveGrowItem",
        "DGMoveItem",           "DGSetFocus",         "DGSetItemVisible"};
    // rfind with start 0 only looks for a match at position 0, so it is a prefix test that does
    // not search the rest of the name.
    return call.rfind("DG::", 0) == 0 || call.rfind("NewDisplay::", 0) == 0 ||
           voidFunctions.count(call) > 0 || call == kArrayAppend;
}

// Arm gives these calls APIERR_MEMFULL and every other call APIERR_GENERAL, so an allocation fails
// the way running out of memory would.
bool IsAllocation(const std::string& call) {
    return call == "BMAllocateHandle" || call == "BMAllocatePtr" || call == "BMReallocHandle";
}

// Code and Throw fire once, at occurrence after; Missing lasts the whole run, and for appends it
// makes every append fail (kAlways).
void Arm(const RunSetup& setup) {
    // Appends have no call name to fail by, so each kind arms them through the append counter
    // instead.
    const bool appends = setup.call == kArrayAppend;
    switch (setup.kind) {
    case FaultKind::None:
        break;
    case FaultKind::Code:
        hostsim::FailCall(setup.call, IsAllocation(setup.call) ? APIERR_MEMFULL : APIERR_GENERAL, 1,
                          setup.after);
        break;
    case FaultKind::Throw:
        if (appends)
            hostsim::FailArrayAppends(1, setup.after);
        else
            hostsim::ThrowFromCall(setup.call, 1, setup.after, true);
        break;
    case FaultKind::Missing:
        if (appends)
            hostsim::FailArrayAppends(hostsim::kAlways);
        else
            hostsim::MakeLacking(setup.call);
        break;
    }
}

// Where the calls and appends stood when a step began.
struct StepMark {
    // Offsets are relative to the load of the module; queuedClicks is the host's count of point
    // answers still queued, so a drop between two steps marks a step that consumed point answers.
    std::size_t call = 0;
    int append = 0;
    int queuedClicks = 0;
};

// What a run left; kept as lines "key<TAB>value" in the run's folder.
struct RunRecord {
    std::string outcome;                     // what the user gets: project, tiles, opened pages
    std::vector<std::string> report;         // the session report's entries
    std::vector<std::string> escaped;        // exceptions that reached the host
    std::vector<std::string> misuses;        // the host's misuse records
    std::map<std::string, std::string> left; // what is left after FreeData and the unload
    // Empty when the add-on started; otherwise the session's reason, which the outcome and the
    // SILENT detail also carry.
    std::string notStarted;
    std::vector<std::string> notes; // what playing noticed and could not do
    // From the clean run: the call log from loading to unloading, with the appends made before
    // each call, and the steps.
    std::vector<std::string> calls;
    // Parallel to calls: how many appends the run had made before each call, counted from the
    // load.
    std::vector<int> callAppends;
    // Total appends from the load to the unload.
    int appends = 0;
    std::vector<StepMark> steps;
};

// Backslash, newline and tab are escaped so each value stays on one "key<TAB>value" line; for
// example a value "a<TAB>b" is stored as a, backslash, t, b.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

// Any escaped character other than n and t stands for itself, so two backslashes give one; a lone
// backslash at the end is kept as it is.
std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char c = text[++i];
            out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The file is written in the child and read by the parent with Load.
void Save(const RunRecord& r, const fs::path& file) {
    std::ofstream out(file.string());
    auto put = [&](const std::string& key, const std::string& value) {
        out << key << '\t' << Escape(value) << '\n';
    };
    put("outcome", r.outcome);
    put("notStarted", r.notStarted);
    for (const auto& e : r.report)
        put("report", e);
    for (const auto& e : r.escaped)
        put("escaped", e);
    for (const auto& e : r.misuses)
        put("misuse", e);
    for (const auto& e : r.left)
        put("left", e.first + '\t' + e.second);
    for (const auto& e : r.notes)
        put("note", e);
    for (std::size_t i = 0; i < r.calls.size(); ++i)
        put("call", std::to_string(r.callAppends[i]) + '\t' + r.calls[i]);
    put("appends", std::to_string(r.appends));
    for (const StepMark& s : r.steps)
        put("step", std::to_string(s.call) + ' ' + std::to_string(s.append) + ' ' +
                        std::to_string(s.queuedClicks));
    // Written last, so a record cut short by a child that died while writing lacks it and Load
    // returns false.
    out << "end\t\n";
}

// False when the file is missing or cut short.
bool Load(const fs::path& file, RunRecord& r) {
    std::ifstream in(file.string());
    std::string line;
    bool complete = false;
    // A line without a tab makes the file incomplete at once; keys it does not know are skipped.
    while (std::getline(in, line)) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos)
            return false;
        const std::string key = line.substr(0, tab);
        const std::string value = Unescape(line.substr(tab + 1));
        if (key == "outcome") {
            r.outcome = value;
        } else if (key == "notStarted") {
            r.notStarted = value;
        } else if (key == "report") {
            r.report.push_back(value);
        } else if (key == "escaped") {
            r.escaped.push_back(value);
        } else if (key == "misuse") {
            r.misuses.push_back(value);
        } else if (key == "left") {
            // The part before the first tab is the key, which is one of PlayDemo's fixed names;
            // the rest may hold newlines of its own.
            const std::size_t split = value.find('\t');
            r.left[value.substr(0, split)] = value.substr(split + 1);
        } else if (key == "note") {
            r.notes.push_back(value);
        } else if (key == "call") {
            const std::size_t split = value.find('\t');
            r.callAppends.push_back(std::stoi(value.substr(0, split)));
            r.calls.push_back(value.substr(split + 1));
        } else if (key == "appends") {
            r.appends = std::stoi(value);
        } else if (key == "step") {
            std::istringstream s(value);
            StepMark m;
            // The three numbers are space-separated, in the order Save writes them: call, append,
            // queued clicks.
            s >> m.call >> m.append >> m.queuedClicks;
            r.steps.push_back(m);
        } else if (key == "end") {
            complete = true;
        }
    }
    // Only true when the end line was read; the fields read so far stay in r either way.
    return complete;
}

// A file that cannot be opened yields an empty string, as opened-links.txt does when no page was
// opened.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file.string(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    if (what.empty())
        return;
    // The search resumes after the inserted text, so a replacement that contains what is not
    // matched again; the empty check above keeps find from matching endlessly at every position.
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// The separator goes only between items, so an empty list gives "" and one item gives the item
// alone.
std::string Join(const std::vector<std::string>& items, const char* separator = ", ") {
    std::string out;
    for (const auto& item : items)
        out += (out.empty() ? "" : separator) + item;
    return out;
}

// Tiles compare by size and a 64-bit hash of their RGBA bytes, for example "64x64 " followed by
// hex digits, so outcomes carry no pixel data.
std::string PictureDigest(const hostsim::Picture& picture) {
    std::uint64_t hash = 1469598103934665603ull;
    for (unsigned char byte : picture.rgba)
        hash = (hash ^ byte) * 1099511628211ull;
    std::ostringstream out;
    out << picture.width << 'x' << picture.height << ' ' << std::hex << hash;
    return out.str();
}

// Plays the demo as the host program does, with the setup's fault armed from the load of the
// module to its unload, and records the run. Runs in the child.
RunRecord PlayDemo(const RunSetup& setup, const fs::path& folder) {
    // The HOME that RunAll set for this child; PlayDemo replaces it with "$HOME" so outcomes and
    // report entries from different run folders compare equal.
    const fs::path home = folder / "home";
    const hostprogram::AddOnFiles addOn = hostprogram::FindAddOn(PELMO_ADDON_FOLDER);
    const hostprogram::ProjectIndex project =
        hostprogram::PrepareHost(addOn, std::string(PELMO_DEMO_DIR) + "/project.xml");

    RunRecord r;
    // The host's call log and append counter already hold what PrepareHost did, so everything
    // recorded is counted from the moment of the load.
    std::size_t firstCall = 0;
    int firstAppend = 0;
    hostprogram::SessionHooks hooks;
    // Arming just before the load makes the fault cover the load through the unload, and no call
    // made while preparing the host counts as an occurrence.
    hooks.beforeLoad = [&] {
        firstCall = hostsim::CallLog().size();
        firstAppend = hostsim::ArrayAppendCount();
        Arm(setup);
    };
    // One mark per step, taken before the step runs; the sweep uses the marks to find the steps in
    // which point answers were consumed.
    hooks.beforeStep = [&](std::size_t) {
        r.steps.push_back({hostsim::CallLog().size() - firstCall,
                           hostsim::ArrayAppendCount() - firstAppend, hostsim::QueuedClicks()});
    };
    // Faults are cleared before anything is read, so writing the project and reading the host's
    // state below run with no fault armed.
    hooks.afterUnload = [&] {
        hostsim::ClearFaults();
        const auto& log = hostsim::CallLog();
        for (std::size_t i = firstCall; i < log.size(); ++i) {
            r.calls.push_back(log[i].name);
            r.callAppends.push_back(log[i].arrayAppendsBefore - firstAppend);
        }
        r.appends = hostsim::ArrayAppendCount() - firstAppend;
    };
    hostprogram::SessionFacts facts;
    const hostprogram::SessionResult session =
        hostprogram::RunSession(addOn, setup.scenario, facts, hooks);
    r.notStarted = session.notStarted;
    r.notes = facts.play.notes;
    // Playing errors follow the notes in the same list.
    r.notes.insert(r.notes.end(), facts.play.errors.begin(), facts.play.errors.end());

    // What the user gets.
    const fs::path written = folder / "project.xml";
    // The project is written after the session, so the file shows the project as the add-on left
    // it.
    hostprogram::WriteProject(written.string(), project);
    std::string outcome = "project:\n" + ReadFile(written) + "tiles:\n";
    for (const hostsim::Picture& tile : session.tiles)
        outcome += PictureDigest(tile) + '\n';
    // Pages the add-on opened reach xdg-open in bin, which appends each link to this file.
    outcome += "opened pages:\n" + ReadFile(folder / "opened-links.txt");
    outcome += "current database: " + std::to_string(hostsim::CurrentDatabase()) + "\n";
    outcome +=
        std::string("groups suspended: ") + (hostsim::GroupsSuspended() ? "yes" : "no") + "\n";
    if (!session.notStarted.empty())
        outcome += "the add-on did not start\n";
    ReplaceAll(outcome, home.string(), "$HOME");
    r.outcome = outcome;

    for (const hostsim::ReportEntry& entry : hostsim::ReportLog()) {
        std::string text = entry.Utf8();
        ReplaceAll(text, home.string(), "$HOME");
        r.report.push_back(text);
    }
    for (const hostsim::EscapedException& e : hostsim::EscapedExceptions())
        r.escaped.push_back(e.where + ": " + e.what);
    r.misuses = hostsim::Misuses();

    // What is left after FreeData and the unload.
    r.left["host handles"] = std::to_string(hostsim::LiveHandles());
    r.left["host pointers"] = std::to_string(hostsim::LivePointers());
    r.left["locations"] = std::to_string(hostsim::LiveHeapLocations());
    r.left["mesh bodies"] = std::to_string(hostsim::LiveMeshBodies());
    std::vector<std::string> items;
    for (const hostsim::RegisteredPalette& p : hostsim::RegisteredPalettes())
        items.push_back(std::to_string(p.referenceID));
    r.left["registered palettes"] = Join(items, "\n");
    // Empty unless a handler or a mask is still set; the mask is kept so a changed subscription
    // shows as a different line.
    r.left["event subscription"] =
        hostsim::ProjectEventHandler() != nullptr || hostsim::ProjectEventMask() != 0
            ? "mask " + std::to_string(hostsim::ProjectEventMask())
            : "";
    items.clear();
    // Only the add-on's own dialogs, those named in its resources, are checked.
    for (const auto& dialog : hostsim::AddOnResources().dialogs)
        if (hostsim::DialogExists(dialog.first))
            items.push_back(std::to_string(dialog.first));
    r.left["dialogs"] = Join(items, "\n");
    items.clear();
    for (const API_LibraryInfo& library : hostsim::LibraryList()) {
        GS::UniString path;
        library.location.ToPath(&path);
        std::string text = path.ToCStr().Get();
        ReplaceAll(text, home.string(), "$HOME");
        items.push_back(text);
    }
    r.left["library list"] = Join(items, "\n");
    items.clear();
    boost::system::error_code ec;
    // The error_code overload stops at the first error instead of throwing; directories get a
    // trailing slash, and sorting makes the list independent of traversal order.
    for (fs::recursive_directory_iterator it(home, ec), end; !ec && it != end; it.increment(ec))
        items.push_back(fs::relative(it->path(), home).string() +
                        (fs::is_directory(it->path()) ? "/" : ""));
    std::sort(items.begin(), items.end());
    r.left["files under HOME"] = Join(items, "\n");
    // Empty means nothing is left, and Lines drops the empty line, so the entry counts only when
    // it is "yes".
    r.left["module loaded"] = session.unloaded ? "" : "yes";
    r.left["process window open"] = hostsim::ProcessWindow().open ? "yes" : "";
    return r;
}

// ---- Running children ----

struct Child {
    pid_t pid = 0;
    std::size_t index = 0;
    // Used for the time limit, measured from the fork.
    std::chrono::steady_clock::time_point started;
};

// Record: exited with 0 and a complete record; Crashed: killed by a signal; Hung: killed at the
// time limit; NoRecord: anything else, including a fork that failed.
enum class End { Record, Crashed, Hung, NoRecord };

struct RunResult {
    End end = End::NoRecord;
    std::string detail;
    RunRecord record;
};

// Runs every setup in a child of its own, `parallel` at a time, each given `limit`.
std::vector<RunResult> RunAll(const std::vector<RunSetup>& setups, const fs::path& root,
                              const fs::path& bin, unsigned parallel,
                              std::chrono::milliseconds limit) {
    // Results are indexed as setups are, and run i works in its own folder run-i.
    std::vector<RunResult> results(setups.size());
    std::vector<Child> running;
    std::size_t next = 0;
    auto folderOf = [&](std::size_t i) { return root / ("run-" + std::to_string(i)); };
    while (next < setups.size() || !running.empty()) {
        while (next < setups.size() && running.size() < parallel) {
            const fs::path folder = folderOf(next);
            fs::create_directories(folder / "home");
            // Flushing before fork keeps buffered output from being written twice, once by the
            // parent and once by the child.
            std::cout.flush();
            std::fflush(nullptr);
            const pid_t pid = fork();
            // A setup whose fork failed keeps End::NoRecord with this detail, and the loop goes on
            // to the next one.
            if (pid < 0) {
                results[next].detail = std::string("fork failed: ") + std::strerror(errno);
                ++next;
                continue;
            }
            if (pid == 0) {
                // The child leads a process group of its own, so kill(-pid) at the time limit also
                // reaches any process it started, such as the xdg-open script.
                setpgid(0, 0);
                const int out =
                    open((folder / "output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                // Everything the child prints goes to output.txt, whose tail becomes the detail of
                // a NoRecord result.
                dup2(out, 1);
                dup2(out, 2);
                setenv("HOME", (folder / "home").c_str(), 1);
                // bin comes first, so the recording xdg-open is found before any other on the
                // path.
                setenv("PATH", (bin.string() + ":" + std::getenv("PATH")).c_str(), 1);
                setenv("PELMO_OPENED_LINKS", (folder / "opened-links.txt").c_str(), 1);
                // Stays 3 when PlayDemo or Save throws, which the parent reads as NoRecord.
                int status = 3;
                try {
                    Save(PlayDemo(setups[next], folder), folder / "record.txt");
                    status = 0;
                } catch (const std::exception& e) {
                    std::cerr << "the run failed: " << e.what() << std::endl;
                }
                std::fflush(nullptr);
                // _exit skips the atexit handlers and static destructors copied from the parent,
                // which is why the streams were flushed just above.
                _exit(status);
            }
            running.push_back({pid, next, std::chrono::steady_clock::now()});
            ++next;
        }
        bool reaped = false;
        for (auto it = running.begin(); it != running.end();) {
            RunResult& result = results[it->index];
            int status = 0;
            // WNOHANG returns at once while the child runs, so one pass checks every child without
            // blocking.
            const pid_t done = waitpid(it->pid, &status, WNOHANG);
            if (done == it->pid) {
                if (WIFSIGNALED(status)) {
                    result.end = End::Crashed;
                    result.detail = std::string("signal ") + strsignal(WTERMSIG(status));
                } else if (WEXITSTATUS(status) == 0 &&
                           Load(folderOf(it->index) / "record.txt", result.record)) {
                    result.end = End::Record;
                } else {
                    result.end = End::NoRecord;
                    std::string output = ReadFile(folderOf(it->index) / "output.txt");
                    // Only the last 300 characters of the output are kept.
                    result.detail = "exit status " + std::to_string(WEXITSTATUS(status)) + ": " +
                                    output.substr(output.size() > 300 ? output.size() - 300 : 0);
                }
                it = running.erase(it);
                reaped = true;
            } else if (std::chrono::steady_clock::now() - it->started > limit) {
                // The whole group is killed, then the blocking waitpid reaps the child so no
                // zombie stays.
                kill(-it->pid, SIGKILL);
                waitpid(it->pid, &status, 0);
                result.end = End::Hung;
                result.detail = "no end within " + std::to_string(limit.count()) + " ms";
                it = running.erase(it);
                reaped = true;
            } else {
                ++it;
            }
        }
        // The loop sleeps only when a pass ended no child, so freed slots are filled at once.
        if (!reaped && !running.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return results;
}

// ---- Judging a run against the clean run ----

// Entries of `items` that `base` does not hold (as many times).
std::vector<std::string> Beyond(const std::vector<std::string>& items,
                                const std::vector<std::string>& base) {
    // A multiset difference: items {a, a, b} against base {a} give {a, b}.
    std::multiset<std::string> rest(base.begin(), base.end());
    std::vector<std::string> extra;
    for (const auto& item : items) {
        auto found = rest.find(item);
        if (found != rest.end())
            rest.erase(found);
        else
            extra.push_back(item);
    }
    return extra;
}

// Blank lines are dropped, so an empty value gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// The memory entries of RunRecord::left, whose values are numbers.
bool IsCount(const std::string& key) {
    return key == "host handles" || key == "host pointers" || key == "locations" ||
           key == "mesh bodies";
}

// What the run leaves beyond the clean run, by kind: more host memory, or entries the clean run
// does not leave.
std::map<std::string, std::string> LeftBeyond(const RunRecord& run, const RunRecord& clean) {
    // Every record from PlayDemo has the same keys, so at() finds each one; a count counts only
    // when it is higher than the clean run's, and a list only by lines the clean run does not
    // hold.
    std::map<std::string, std::string> left;
    for (const auto& item : run.left) {
        const std::string& base = clean.left.at(item.first);
        if (IsCount(item.first)) {
            if (std::stoi(item.second) > std::stoi(base))
                left[item.first] = item.first + " " + item.second + " (clean run: " + base + ")";
        } else {
            const auto extra = Beyond(Lines(item.second), Lines(base));
            if (!extra.empty())
                left[item.first] = item.first + ": " + Join(extra);
        }
    }
    return left;
}

// What stays when the host fails the very call that would take it back: the add-on can do no
// more than report it.
bool TakenBackBy(const std::string& call, const std::string& left) {
    // Each pair is a failing call and the entry it would have taken back; "observer" is no key of
    // left but is matched against misuses in Judge.
    static const std::set<std::pair<std::string, std::string>> undoing = {
        {"ACAPI_Interface 'CPWD'", "process window open"},
        {"ACAPI_UnregisterModelessWindow", "registered palettes"},
        {"ACAPI_Notify_CatchProjectEvent", "event subscription"},
        {"ACAPI_Environment 'GLIB'", "library list"}, // the list without the temporary one
        {"ACAPI_Environment 'SLIB'", "library list"},
        {"ACAPI_DisposeAddParHdl", "host handles"},
        {"ACAPI_DisposeElemMemoHdls", "mesh bodies"}, // made with new, the host's to delete
        // An observer the host would not detach goes with its dialog or control all the same.
        {"DG::Item::Detach", "observer"},
        {"DG::Panel::Detach", "observer"},
    };
    return undoing.count({call, left}) > 0;
}

// Entries made only of whitespace are dropped before report entries are compared.
std::vector<std::string> Nonblank(const std::vector<std::string>& entries) {
    std::vector<std::string> kept;
    for (const auto& e : entries)
        if (e.find_first_not_of(" \t\n\r") != std::string::npos)
            kept.push_back(e);
    return kept;
}

// A paint session of the demo: the calls from its first point input to its step's end, and
// the silent ends it may take.
struct PaintSession {
    // A half-open range [firstCall, endCall) of the clean run's call log, from the step's first
    // 'IPOI' call to the first call of the next step.
    std::size_t firstCall = 0, endCall = 0;
    std::set<std::string> silentEnds; // outcomes of paint mode ending at one of its clicks
};

// Held, Reported and SilentEnd pass; NotRun remains only for a case never judged.
enum class Verdict { Held, Reported, SilentEnd, NotRun, Problem };

struct Case {
    Case(RunSetup setup, std::size_t column) : setup(std::move(setup)), column(column) {}
    RunSetup setup;
    // The cell of the case's row in the table that receives its label.
    std::size_t column = 0;
    Verdict verdict = Verdict::NotRun;
    std::string label; // the table's text
    std::vector<std::string> problems;
    // What stays because the host failed the very call that takes it back (reported).
    std::vector<std::string> keptByHost;
};

// Where the fault first fires in the clean run's call log (calls.size() when never).
std::size_t FiringCall(const RunSetup& setup, const RunRecord& clean) {
    // callAppends[i] counts the appends made before call i, so with callAppends {0, 0, 2, 5} and
    // after 1 the first count above 1 is at i = 2 and the result is 1, the call after which that
    // append was made.
    if (setup.call == kArrayAppend) {
        // The append made before the first call that counts more appends before it.
        const int append = setup.kind == FaultKind::Missing ? 0 : setup.after;
        // Beyond the clean run's last append the fault never fires.
        if (append >= clean.appends)
            return clean.calls.size();
        for (std::size_t i = 0; i < clean.calls.size(); ++i)
            if (clean.callAppends[i] > append)
                return i == 0 ? 0 : i - 1;
        // Appends after the last call belong to the last call.
        return clean.calls.size() - 1;
    }
    int seen = 0;
    const int wanted = setup.kind == FaultKind::Missing ? 0 : setup.after;
    for (std::size_t i = 0; i < clean.calls.size(); ++i)
        if (clean.calls[i] == setup.call && seen++ == wanted)
            return i;
    return clean.calls.size();
}

void Judge(Case& c, const RunResult& result, const RunRecord& clean,
           const std::vector<PaintSession>& sessions,
           const std::set<std::string>& everySessionEnded) {
    // The first problem sets the label, later ones only add detail.
    auto problem = [&](const std::string& label, const std::string& detail) {
        if (c.problems.empty())
            c.label = label;
        c.problems.push_back(label + ": " + detail);
        c.verdict = Verdict::Problem;
    };
    // A run that left no record cannot be judged further.
    switch (result.end) {
    case End::Crashed:
        problem("CRASH", result.detail);
        return;
    case End::Hung:
        problem("HANG", result.detail);
        return;
    case End::NoRecord:
        problem("ERROR", result.detail);
        return;
    case End::Record:
        break;
    }
    const RunRecord& run = result.record;
    if (!run.escaped.empty())
        problem("ESCAPED", Join(run.escaped, "; "));
    // Reported means the run has a nonblank report entry that the clean run does not have.
    const bool reported = !Beyond(Nonblank(run.report), Nonblank(clean.report)).empty();
    std::vector<std::string> misuses;
    for (const auto& misuse : Beyond(run.misuses, clean.misuses)) {
        // A leftover observer is excused only when the run reported and the failing call is one of
        // the Detach calls that TakenBackBy pairs with observers.
        if (reported && misuse.find("destroyed while attached") != std::string::npos &&
            TakenBackBy(c.setup.call, "observer"))
            c.keptByHost.push_back(misuse);
        else
            misuses.push_back(misuse);
    }
    if (!misuses.empty())
        problem("MISUSE", Join(misuses, "; "));
    std::vector<std::string> left;
    for (const auto& item : LeftBeyond(run, clean)) {
        // What stays is excused only when the run reported and the failing call is the one that
        // takes it back.
        if (reported && TakenBackBy(c.setup.call, item.first))
            c.keptByHost.push_back(item.second);
        else
            left.push_back(item.second);
    }
    if (!left.empty())
        problem("LEFT", Join(left, "; "));

    const bool changed = run.outcome != clean.outcome;
    // An unreported change passes only if the fault first fires inside a paint session and the
    // outcome equals one of that session's reference outcomes; Missing may also match an outcome
    // in which every session ended.
    if (changed && !reported) {
        const std::size_t at = FiringCall(c.setup, clean);
        bool silentEnd = false;
        for (const PaintSession& s : sessions)
            if (at >= s.firstCall && at < s.endCall &&
                (s.silentEnds.count(run.outcome) > 0 ||
                 (c.setup.kind == FaultKind::Missing && everySessionEnded.count(run.outcome) > 0)))
                silentEnd = true;
        if (!silentEnd) {
            std::string detail = "what the user gets differs from the clean run, unreported";
            // The detail shows the first line where the two outcomes part; the empty side is shown
            // as "" when one outcome is a prefix of the other.
            const auto runLines = Lines(run.outcome), cleanLines = Lines(clean.outcome);
            std::size_t i = 0;
            while (i < runLines.size() && i < cleanLines.size() && runLines[i] == cleanLines[i])
                ++i;
            detail += " (\"" + (i < cleanLines.size() ? cleanLines[i] : "") + "\" became \"" +
                      (i < runLines.size() ? runLines[i] : "") + "\")";
            if (!run.notStarted.empty())
                detail += " (" + run.notStarted + ")";
            problem("SILENT", detail);
        } else if (c.problems.empty()) {
            c.verdict = Verdict::SilentEnd;
            c.label = "s";
        }
    } else if (c.problems.empty()) {
        // The outcome is unchanged, or changed with a report entry of its own.
        c.verdict = reported ? Verdict::Reported : Verdict::Held;
        c.label = reported ? "r" : ".";
    }
}

// ---- The sweep ----

const char* const kColumns[] = {"code:first", "middle", "last",   "throw:first",
                                "middle",     "last",   "missing"};

TEST(FaultSweep, EveryHostCallOfTheDemoFailingInTurn) {
    const auto begun = std::chrono::steady_clock::now();
    // Every run folder lives under root and is removed with it when the test ends.
    TempFolder root;
    const fs::path bin = root.Path() / "bin";
    fs::create_directories(bin);
    // Web pages are recorded, never opened.
    root.WriteFile("bin/xdg-open", "#!/bin/sh\necho \"$1\" >> \"$PELMO_OPENED_LINKS\"\n");
    fs::permissions(bin / "xdg-open", fs::owner_all);
    const Scenario demo = hostprogram::ReadScenario(std::string(PELMO_DEMO_DIR) + "/scenario.txt");
    // hardware_concurrency may return 0; min then gives 0 and max raises it to 2, so 2 to 4 runs
    // go at a time.
    const unsigned parallel = std::max(2u, std::min(4u, std::thread::hardware_concurrency()));

    // The clean run.
    const auto cleanBegun = std::chrono::steady_clock::now();
    // The clean run goes alone, limited to 120000 ms, since its duration sets the limit for every
    // other run.
    const auto cleanResults =
        RunAll({RunSetup{FaultKind::None, "", 0, demo}}, root.Path() / "clean", bin, 1,
               std::chrono::milliseconds(120000));
    const auto cleanTime = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - cleanBegun);
    ASSERT_EQ(cleanResults[0].end, End::Record) << cleanResults[0].detail;
    const RunRecord& clean = cleanResults[0].record;
    ASSERT_EQ(clean.notStarted, "");
    ASSERT_TRUE(clean.escaped.empty()) << Join(clean.escaped);
    ASSERT_TRUE(clean.misuses.empty()) << Join(clean.misuses);
    ASSERT_FALSE(clean.calls.empty());
    // PlayDemo takes one mark more than the demo has steps.
    ASSERT_EQ(clean.steps.size(), demo.steps.size() + 1);
    // Thirty times the clean run's time, at least 10 s; a clean run of 2 s gives each run 60 s.
    const auto limit = std::max(std::chrono::milliseconds(10000), cleanTime * 30);

    // The paint sessions: steps that took point answers. Paint mode ending at one of their
    // clicks leaves what the demo leaves with that answer turned into a click on nothing, or
    // with a cancel put before it (an input that failed takes no answer).
    std::vector<PaintSession> sessions;
    std::vector<RunSetup> references;
    std::vector<std::size_t> referenceSession;
    const int answers = static_cast<int>(demo.pointAnswers.size());
    // A step is a paint session when the queued point answers fell between its mark and the next
    // one.
    for (std::size_t i = 0; i + 1 < clean.steps.size(); ++i) {
        const StepMark& from = clean.steps[i];
        const StepMark& to = clean.steps[i + 1];
        if (to.queuedClicks >= from.queuedClicks)
            continue;
        PaintSession s;
        s.firstCall = from.call;
        // If the step makes no 'IPOI' call, firstCall reaches to.call and the session covers no
        // call.
        while (s.firstCall < to.call && clean.calls[s.firstCall] != "ACAPI_Interface 'IPOI'")
            ++s.firstCall;
        s.endCall = to.call;
        sessions.push_back(s);
        // Answers are consumed in order, so the next one is answers minus those still queued; with
        // 5 answers, 5 queued before the step and 3 after, answers 0 and 1 belong to this session.
        for (int answer = answers - from.queuedClicks; answer < answers - to.queuedClicks;
             ++answer) {
            RunSetup cancelBefore{FaultKind::None, "", 0, demo};
            hostprogram::PointAnswer cancel;
            cancel.answer.words = {"cancel"};
            cancelBefore.scenario.pointAnswers.insert(
                cancelBefore.scenario.pointAnswers.begin() + answer, cancel);
            references.push_back(cancelBefore);
            referenceSession.push_back(sessions.size() - 1);
            if (demo.pointAnswers[answer].answer.words[0] == "click") {
                RunSetup nothing{FaultKind::None, "", 0, demo};
                nothing.scenario.pointAnswers[answer].answer.words = {"click", "nothing"};
                references.push_back(nothing);
                referenceSession.push_back(sessions.size() - 1);
            }
        }
    }
    // A call missing altogether fails in every session: paint mode then ends at the first click
    // of each, having taken no answer or the answer of a click.
    RunSetup noAnswers{FaultKind::None, "", 0, demo};
    noAnswers.scenario.pointAnswers.clear();
    RunSetup nothingClicked{FaultKind::None, "", 0, demo};
    for (auto& answer : nothingClicked.scenario.pointAnswers)
        if (answer.answer.words[0] == "click")
            answer.answer.words = {"click", "nothing"};
    references.push_back(noAnswers);
    // An index equal to sessions.size() marks a reference of every session, collected into
    // everySessionEnded.
    referenceSession.push_back(sessions.size());
    references.push_back(nothingClicked);
    referenceSession.push_back(sessions.size());
    std::set<std::string> everySessionEnded;
    const auto referenceResults =
        RunAll(references, root.Path() / "references", bin, parallel, limit);
    for (std::size_t i = 0; i < references.size(); ++i) {
        ASSERT_EQ(referenceResults[i].end, End::Record) << referenceResults[i].detail;
        // The references must report nothing beyond the clean run, because Judge accepts their
        // outcomes as silent ends.
        ASSERT_TRUE(Nonblank(referenceResults[i].record.report) == Nonblank(clean.report))
            << "a paint session ended by the user reports nothing";
        if (referenceSession[i] < sessions.size())
            sessions[referenceSession[i]].silentEnds.insert(referenceResults[i].record.outcome);
        else
            everySessionEnded.insert(referenceResults[i].record.outcome);
    }

    // The cases: every call name of the clean run, and the array appends.
    std::map<std::string, int> counts;
    // counts maps each call name to its occurrences in the clean run, in sorted order, which is
    // also the row order of the table.
    for (const auto& call : clean.calls)
        ++counts[call];
    if (clean.appends > 0)
        counts[kArrayAppend] = clean.appends;
    std::vector<Case> cases;
    std::map<std::string, std::vector<std::string>> rows;
    for (const auto& entry : counts) {
        const std::string& call = entry.first;
        const int n = entry.second;
        // First, middle and last occurrence: n = 4 gives 0, 1, 3, and n = 1 gives 0, 0, 0, so the
        // last two columns become "=".
        const int positions[] = {0, (n - 1) / 2, n - 1};
        std::vector<std::string>& row = rows[call];
        for (int k = 0; k < 2; ++k) {
            const FaultKind kind = k == 0 ? FaultKind::Code : FaultKind::Throw;
            for (int p = 0; p < 3; ++p) {
                // Every column gets a cell, so a row always has the seven cells of kColumns.
                if (kind == FaultKind::Code && AnswersNoError(call)) {
                    row.push_back("-");
                } else if (p > 0 && positions[p] == positions[p - 1]) {
                    row.push_back("=");
                } else {
                    row.push_back("");
                    // The case remembers its cell, so Judge's label lands there.
                    cases.emplace_back(RunSetup{kind, call, positions[p], demo}, row.size() - 1);
                }
            }
        }
        // The dialog and drawing calls get "-" under missing; array appends still get a Missing
        // case.
        if (AnswersNoError(call) && call != kArrayAppend) {
            row.push_back("-");
            continue;
        }
        row.push_back("");
        cases.emplace_back(RunSetup{FaultKind::Missing, call, 0, demo}, row.size() - 1);
    }
    std::vector<RunSetup> setups;
    for (const Case& c : cases)
        setups.push_back(c.setup);
    // Every case runs in a fresh child, so one run's fault cannot reach another.
    const auto results = RunAll(setups, root.Path() / "cases", bin, parallel, limit);

    std::map<Verdict, int> tally;
    std::vector<const Case*> failing;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Case& c = cases[i];
        Judge(c, results[i], clean, sessions, everySessionEnded);
        rows[c.setup.call][c.column] = c.label;
        ++tally[c.verdict];
        if (c.verdict == Verdict::Problem)
            failing.push_back(&c);
    }

    // The table.
    std::size_t width = 0;
    for (const auto& row : rows)
        width = std::max(width, row.first.size() + 8);
    std::ostringstream table;
    table
        << "Fault sweep of the demo: " << cases.size() << " cases, " << clean.calls.size()
        << " host calls of " << counts.size() - (clean.appends > 0 ? 1 : 0) << " names and "
        << clean.appends << " array appends in the clean run\n"
        << ". what the user gets is unchanged and nothing new is reported; r reported in the "
           "session report (with what stays because the host failed the very call that takes it "
           "back, listed below); s paint mode ended silently at a click; = the same call as to the "
           "left; - not applicable (the dialog and drawing calls answer no error: they fail "
           "only by throwing; every array append fails under missing)\n"
        << "CRASH HANG ESCAPED MISUSE LEFT SILENT ERROR: problems (listed below)\n";
    table << std::left << std::setw(static_cast<int>(width)) << "call (calls)";
    for (const char* column : kColumns)
        table << std::setw(12) << column;
    table << '\n';
    for (const auto& row : rows) {
        table << std::setw(static_cast<int>(width))
              << row.first + " (" + std::to_string(counts[row.first]) + ")";
        for (const auto& cell : row.second)
            table << std::setw(12) << cell;
        table << '\n';
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - begun)
                             .count() /
                         1000.0;
    table << cases.size() << " cases: " << tally[Verdict::Held] << " held, "
          << tally[Verdict::Reported] << " reported, " << tally[Verdict::SilentEnd]
          << " silent ends of paint mode, " << tally[Verdict::Problem] << " problems; "
          << references.size() << " reference runs; " << std::fixed << std::setprecision(1)
          << seconds << " s with " << parallel << " runs at a time\n";
    // Cases that passed as reported although the host kept what its failing call would have taken
    // back.
    for (const Case& c : cases)
        if (!c.keptByHost.empty())
            table << c.setup.call << ' ' << (c.setup.kind == FaultKind::Missing ? "missing" : "")
                  << (c.setup.kind == FaultKind::Code ? "code after " : "")
                  << (c.setup.kind == FaultKind::Throw ? "throw after " : "")
                  << (c.setup.kind == FaultKind::Missing ? "" : std::to_string(c.setup.after))
                  << ": reported, kept by the host that failed to take it back: "
                  << Join(c.keptByHost, "; ") << '\n';
    for (const Case* c : failing) {
        // Indexed by FaultKind's order: None, Code, Throw, Missing.
        const char* kinds[] = {"", "code", "throw", "missing"};
        table << c->setup.call << ' ' << kinds[static_cast<int>(c->setup.kind)];
        if (c->setup.kind != FaultKind::Missing)
            table << " after " << c->setup.after;
        table << ": " << Join(c->problems, "; ") << '\n';
    }
    std::cout << table.str() << std::flush;
    // The table is printed in full first, so the failure message only points to it.
    EXPECT_TRUE(failing.empty()) << failing.size() << " cases found problems (listed above)";
}

} // namespace
