// Scenario.cpp
#include "Scenario.hpp"

#include "HostError.hpp"
// The point input before the dialogs: both name a Click.
#include "hostsim/AddOnHost.hpp"
#include "hostsim/Dialogs.hpp"
#include "hostsim/Host.hpp"
#include "hostsim/Model3D.hpp"

#include <cstdint>
#include <fstream>
#include <locale>
#include <map>
#include <memory>
#include <sstream>
#include <utf8.h>

namespace hostprogram {
namespace {

// Splits a line into words at spaces, tabs and carriage returns. A '#' ends the line only where a
// word would start, so "a#b" stays one word. A double-quoted word is taken verbatim without its
// quotes, may hold spaces or '#', and has no escapes; "" gives an empty word. After a closing
// quote a new word starts at once, so "\"a\"b" gives "a" and "b". An unclosed quote throws with
// the file and line.
std::vector<std::string> Words(const std::string& text, const std::string& file, long line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t' || text[i] == '\r') {
            ++i;
            continue;
        }
        if (text[i] == '#')
            break;
        std::string word;
        if (text[i] == '"') {
            const std::size_t end = text.find('"', i + 1);
            if (end == std::string::npos)
                throw HostError(file, line, "expected a closing quote");
            word = text.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r')
                word += text[i++];
        }
        words.push_back(word);
    }
    return words;
}

// Parses base 10 with std::stol and requires the whole word to be consumed: "12x" stops after 2
// characters and fails, while "+5" gives 5. A missing word, a non-number and an out-of-range value
// all throw a HostError naming what was expected.
long Integer(const ScenarioLine& l, std::size_t at, const std::string& file, const char* what) {
    if (at >= l.words.size())
        throw HostError(file, l.line, std::string("expected ") + what);
    const std::string& w = l.words[at];
    std::size_t used = 0;
    long value = 0;
    try {
        value = std::stol(w, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != w.size())
        throw HostError(file, l.line, std::string("expected ") + what + ", found \"" + w + "\"");
    return value;
}

// The classic locale makes '.' the decimal point whatever the global locale is, so "1,5" is
// rejected. Trailing whitespace is allowed but any other leftover text fails.
double Real(const ScenarioLine& l, std::size_t at, const std::string& file, const char* what) {
    if (at >= l.words.size())
        throw HostError(file, l.line, std::string("expected ") + what);
    std::istringstream s(l.words[at]);
    s.imbue(std::locale::classic());
    double value = 0;
    if (!(s >> value) || !(s >> std::ws).eof())
        throw HostError(file, l.line,
                        std::string("expected ") + what + ", found \"" + l.words[at] + "\"");
    return value;
}

// Requires exactly count words in the line, counting from its first word, and puts the form in
// quotes in the message.
void ExpectCount(const ScenarioLine& l, std::size_t count, const std::string& file,
                 const char* form) {
    if (l.words.size() != count)
        throw HostError(file, l.line, std::string("expected \"") + form + "\"");
}

// Maps palette message names to the numbers 1 through 7. Through Named, a bare number is also
// accepted. RunUnchecked treats 7 as the query whose answer it logs.
const std::map<std::string, long>& PaletteMessages() {
    static const std::map<std::string, long> names = {{"close", 1},     {"hide", 2},   {"show", 3},
                                                      {"disable", 4},   {"enable", 5}, {"open", 6},
                                                      {"is-visible", 7}};
    return names;
}

// Event names map to 1, 2, 32 and 64; any other event must be given as a number.
const std::map<std::string, long>& ProjectEvents() {
    static const std::map<std::string, long> names = {
        {"new", 1}, {"new-and-reset", 2}, {"close", 32}, {"quit", 64}};
    return names;
}

// Tries the name table first and falls back to Integer, so "hide" gives 2 and "9" gives 9. A
// missing word, or a word that is neither a known name nor a number, produces Integer's error.
long Named(const ScenarioLine& l, std::size_t at, const std::map<std::string, long>& names,
           const std::string& file, const char* what) {
    if (at < l.words.size()) {
        auto found = names.find(l.words[at]);
        if (found != names.end())
            return found->second;
    }
    return Integer(l, at, file, what);
}

// A fault armed by a line "fault CALL CODE [after K] [count N]" or "throw CALL [after K]".
struct FaultLine {
    // Holds the call name as written; it is checked only by the host simulator when the fault is
    // armed.
    std::string call;
    bool throws = false;
    GSErrCode code = 0;
    // after defaults to 0 and count to 1, and code stays 0 for throw lines, which never read it.
    int after = 0;
    int count = 1;
};

// An APIERR_ name or a number (decimal, or hexadecimal with 0x) that fits 32 bits.
GSErrCode ErrorCode(const ScenarioLine& l, std::size_t at, const std::string& file) {
    // Callers must ensure at is in range; ReadFault checks the word count before calling.
    const std::string& w = l.words[at];
    const std::string expected =
        "expected an APIERR_ name or a non-zero number, found \"" + w + "\"";
    // A word with the APIERR_ prefix is looked up by name, and a result of 0 means the name is
    // unknown.
    if (w.rfind("APIERR_", 0) == 0) {
        if (const GSErrCode code = hostsim::ErrorCode(w))
            return code;
        throw HostError(file, l.line, expected);
    }
    std::size_t used = 0;
    long long value = 0;
    try {
        // With base 0, std::stoll reads decimal, 0x hexadecimal and leading-0 octal. Zero and
        // values outside INT32_MIN..UINT32_MAX are rejected. The value goes through uint32 on the
        // way to GSErrCode, so -1 and 0xFFFFFFFF give the same bit pattern.
        value = std::stoll(w, &used, 0);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != w.size() || value == 0 || value < INT32_MIN || value > UINT32_MAX)
        throw HostError(file, l.line, expected);
    return static_cast<GSErrCode>(static_cast<std::uint32_t>(value));
}

// at points at the verb. "throw CALL" needs 2 words and "fault CALL CODE" needs 3. After those,
// options come in name/value pairs in any order, each at most once, and count is allowed only for
// fault. For example, "fault X 5 after 2 count 3" gives after 2 and count 3, while a repeated
// "after" or an unknown word throws. An option with no value fails in Integer.
FaultLine ReadFault(const ScenarioLine& l, std::size_t at, const std::string& file) {
    FaultLine fault;
    fault.throws = l.words[at] == "throw";
    const char* form =
        fault.throws ? "throw CALL [after K]" : "fault CALL CODE [after K] [count N]";
    std::size_t next = at + (fault.throws ? 2 : 3);
    if (l.words.size() < next)
        throw HostError(file, l.line, std::string("expected \"") + form + "\"");
    fault.call = l.words[at + 1];
    if (!fault.throws)
        fault.code = ErrorCode(l, at + 2, file);
    bool after = false, count = false;
    for (; next < l.words.size(); next += 2) {
        const std::string& option = l.words[next];
        if (option == "after" && !after) {
            after = true;
            fault.after = static_cast<int>(Integer(l, next + 1, file, "a number of calls"));
            if (fault.after < 0)
                throw HostError(file, l.line, "expected a number of calls of 0 or more");
        } else if (option == "count" && !count && !fault.throws) {
            count = true;
            fault.count = static_cast<int>(Integer(l, next + 1, file, "a number of calls"));
            if (fault.count < 1)
                throw HostError(file, l.line, "expected a number of calls of 1 or more");
        } else {
            throw HostError(file, l.line,
                            std::string("expected \"") + form + "\", found \"" + option + "\"");
        }
    }
    return fault;
}

// Checks a dialog action's words from `at` (the verb onwards).
void CheckDialogAction(const ScenarioLine& l, std::size_t at, const std::string& file) {
    if (at >= l.words.size())
        throw HostError(file, l.line,
                        "expected an action: click, select, type, scroll, cell or close");
    const std::string& verb = l.words[at];
    if (verb == "click") {
        ExpectCount(l, at + 2, file, "click ITEM");
        Integer(l, at + 1, file, "an item id");
    } else if (verb == "select") {
        ExpectCount(l, at + 3, file, "select ITEM ROW|\"ROW TEXT\"");
        Integer(l, at + 1, file, "an item id");
    } else if (verb == "type") {
        ExpectCount(l, at + 3, file, "type ITEM \"TEXT\"");
        Integer(l, at + 1, file, "an item id");
    } else if (verb == "scroll") {
        ExpectCount(l, at + 3, file, "scroll ITEM VALUE");
        Integer(l, at + 1, file, "an item id");
        Integer(l, at + 2, file, "a value");
    } else if (verb == "cell") {
        ExpectCount(l, at + 4, file, "cell ITEM ROW X");
        Integer(l, at + 1, file, "an item id");
        Integer(l, at + 2, file, "a row");
        Integer(l, at + 3, file, "a position");
    } else if (verb == "close") {
        ExpectCount(l, at + 1, file, "close");
    } else {
        throw HostError(file, l.line,
                        "expected an action: click, select, type, scroll, cell or "
                        "close, found \"" +
                            verb + "\"");
    }
}

// A line that runs at once (a step, or a nested line).
void CheckImmediate(const ScenarioLine& l, std::size_t at, const std::string& file) {
    // at is 0 for a step and 1 for a line after "nested". Callers guarantee that words[at] exists,
    // because empty lines are skipped and nested requires a second word.
    const std::string& kind = l.words[at];
    if (kind == "menu") {
        // A menu line takes a target and an optional item index; colour-manager and palette are
        // the only non-numeric targets.
        if (l.words.size() != at + 2 && l.words.size() != at + 3)
            throw HostError(file, l.line, "expected \"menu colour-manager|palette|ID [ITEM]\"");
        if (l.words[at + 1] != "colour-manager" && l.words[at + 1] != "palette")
            Integer(l, at + 1, file, "colour-manager, palette or a menu id");
        if (l.words.size() == at + 3)
            Integer(l, at + 2, file, "an item index");
    } else if (kind == "dialog") {
        Integer(l, at + 1, file, "a dialog id");
        CheckDialogAction(l, at + 2, file);
    } else if (kind == "palette-message") {
        ExpectCount(l, at + 2, file,
                    "palette-message 1-7|close|hide|show|disable|enable|open|is-visible");
        Named(l, at + 1, PaletteMessages(), file, "a palette message");
    } else if (kind == "event") {
        ExpectCount(l, at + 2, file, "event new|new-and-reset|close|quit|NUMBER");
        Named(l, at + 1, ProjectEvents(), file, "a project event");
    } else if (kind == "fault" || kind == "throw") {
        ReadFault(l, at, file);
    } else {
        throw HostError(file, l.line,
                        "expected an action (menu, dialog, modal, palette-message, event, fault, "
                        "throw, click, cancel, nested), found \"" +
                            kind + "\"");
    }
}

// Callers must pass a line with at least one word.
bool IsPointAnswer(const ScenarioLine& l) {
    return l.words[0] == "click" || l.words[0] == "cancel";
}

// Accepts "cancel" alone, "click nothing", or "click X Y Z" with three reals; "click 1 2" fails
// with the expected form.
void CheckPointAnswer(const ScenarioLine& l, const std::string& file) {
    if (l.words[0] == "cancel") {
        ExpectCount(l, 1, file, "cancel");
    } else if (l.words.size() == 2 && l.words[1] == "nothing") {
    } else {
        ExpectCount(l, 4, file, "click X Y Z\" or \"click nothing");
        Real(l, 1, file, "a coordinate");
        Real(l, 2, file, "a coordinate");
        Real(l, 3, file, "a coordinate");
    }
}

// Uses utf8cpp's checked conversion, which throws on invalid UTF-8. Inside Player that exception
// is caught by Run and logged.
std::u16string ToU16(const std::string& text) {
    std::u16string out;
    utf8::utf8to16(text.begin(), text.end(), std::back_inserter(out));
    return out;
}

// Builds the "file:line: " prefix used for log entries.
std::string Where(const std::string& file, const ScenarioLine& l) {
    return file + ":" + std::to_string(l.line) + ": ";
}

// Runs parsed lines against the host simulator and records errors and notes in the log.
// PlayScenario shares it through a shared_ptr captured by queued callbacks, so it lives as long as
// they do. The scenario and log it refers to must outlive every callback the host may still fire.
class Player {
public:
    Player(const Scenario& scenario, PlayLog& log) : scenario(scenario), log(log) {}

    // Runs one action; what it cannot do is logged and the scenario goes on.
    void Run(const ScenarioLine& l, std::size_t at) {
        try {
            RunUnchecked(l, at);
        } catch (const std::exception& e) {
            log.errors.push_back(Where(scenario.file, l) + e.what());
        }
    }

private:
    // Trusts the checks made at read time, for example indexing words[at + 1] without a bounds
    // check. Modal script lines arrive here with "modal" at position 0 and take the same path as
    // "dialog".
    void RunUnchecked(const ScenarioLine& l, std::size_t at) {
        const std::string& kind = l.words[at];
        const std::string& file = scenario.file;
        if (kind == "menu") {
            const std::string& which = l.words[at + 1];
            // colour-manager and palette map to fixed menu ids, and the item defaults to 1 when it
            // is omitted.
            const short menu = which == "colour-manager" ? 32502
                               : which == "palette"
                                   ? 32503
                                   : static_cast<short>(Integer(l, at + 1, file, "a menu id"));
            const short item = l.words.size() > at + 2
                                   ? static_cast<short>(Integer(l, at + 2, file, "an item"))
                                   : 1;
            const GSErrCode result = hostsim::RunMenuCommand(menu, item);
            // A nonzero answer is recorded as a note, not an error, so the scenario continues and
            // the outcome stays visible.
            if (result != 0)
                log.notes.push_back(Where(file, l) + "the menu command answered " +
                                    hostsim::ErrorName(result));
        } else if (kind == "dialog" || kind == "modal") {
            DialogAction(l, static_cast<short>(Integer(l, at + 1, file, "a dialog id")), at + 2);
        } else if (kind == "palette-message") {
            const long message = Named(l, at + 1, PaletteMessages(), file, "a palette message");
            bool visible = false;
            // For message 7 only, the address of a local flag is passed as the integer parameter
            // so the host can fill in visibility during the call; all other messages pass 0.
            const long long param = message == 7 ? reinterpret_cast<long long>(&visible) : 0;
            hostsim::SendPaletteMessage(32401, static_cast<API_PaletteMessageID>(message), param);
            if (message == 7)
                log.notes.push_back(Where(file, l) + "the palette is " +
                                    (visible ? "visible" : "not visible"));
        } else if (kind == "event") {
            hostsim::FireProjectEvent(static_cast<API_NotifyEventID>(
                Named(l, at + 1, ProjectEvents(), file, "a project event")));
        } else if (kind == "fault" || kind == "throw") {
            // The line is parsed again here, so a line already checked at read time cannot fail at
            // this point.
            const FaultLine fault = ReadFault(l, at, file);
            if (fault.throws)
                hostsim::ThrowFromCall(fault.call, 1, fault.after, true);
            else
                hostsim::FailCall(fault.call, fault.code, fault.count, fault.after);
        }
    }

    // accept requests a close with Accept, while both cancel and close request Cancel. Every other
    // verb first reads an item id at at + 1, and an unrecognised verb does nothing after that.
    void DialogAction(const ScenarioLine& l, short resId, std::size_t at) {
        const std::string& verb = l.words[at];
        const std::string& file = scenario.file;
        if (verb == "accept" || verb == "cancel" || verb == "close") {
            hostsim::RequestClose(resId, verb == "accept" ? DG::ModalDialog::Accept
                                                          : DG::ModalDialog::Cancel);
            return;
        }
        const short item = static_cast<short>(Integer(l, at + 1, file, "an item id"));
        if (verb == "click") {
            hostsim::Click(resId, item);
        } else if (verb == "select") {
            hostsim::SelectRow(resId, item, Row(l, resId, item, at + 2));
        } else if (verb == "type") {
            hostsim::TypeText(resId, item, ToU16(l.words[at + 2]));
        } else if (verb == "scroll") {
            hostsim::Scroll(resId, item, static_cast<Int32>(Integer(l, at + 2, file, "a value")));
        } else if (verb == "cell") {
            hostsim::ClickListCell(resId, item,
                                   static_cast<short>(Integer(l, at + 2, file, "a row")),
                                   static_cast<short>(Integer(l, at + 3, file, "a position")));
        }
    }

    // A row by number, or the first row with a cell of that text.
    short Row(const ScenarioLine& l, short resId, short item, std::size_t at) {
        // A word made only of digits is used directly as the row, with no range check, so
        // digit-only text cannot be matched against cell contents. Otherwise the first row with
        // any cell equal to the word is returned 1-based, so a match in rows[2] gives 3. When
        // nothing matches, it throws.
        const std::string& word = l.words[at];
        const bool number =
            !word.empty() && word.find_first_not_of("0123456789") == std::string::npos;
        if (number)
            return static_cast<short>(std::stoi(word));
        const std::u16string text = ToU16(word);
        const auto& rows = hostsim::DialogItem(resId, item).rows;
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (const auto& cell : rows[r].cells)
                if (cell.text == text)
                    return static_cast<short>(r + 1);
        throw HostError("no row \"" + word + "\" in item " + std::to_string(item) + " of dialog " +
                        std::to_string(resId));
    }

    const Scenario& scenario;
    PlayLog& log;
};

} // namespace

// Reads the text line by line, counting blank and comment lines too, so error line numbers match
// the file. Each line becomes one of four things: part of a modal script, a nested line held for
// the next point answer, a point answer, or a step.
Scenario ReadScenarioText(const std::string& text, const std::string& name) {
    Scenario scenario;
    scenario.file = name;
    std::istringstream in(text);
    std::string raw;
    long number = 0;
    std::vector<ScenarioLine> pendingNested;
    ModalScript* open = nullptr;
    long openLine = 0;
    while (std::getline(in, raw)) {
        ++number;
        ScenarioLine l{number, Words(raw, name, number)};
        if (l.words.empty())
            continue;
        const std::string& kind = l.words[0];
        if (kind == "modal") {
            const short resId = static_cast<short>(Integer(l, 1, name, "a dialog id"));
            // A modal line for another dialog while a script is open is reported at the line that
            // opened the script. A new script is pushed only when none is open, so growing
            // modalScripts never leaves the open pointer dangling.
            if (open == nullptr || open->resId != resId) {
                if (open != nullptr)
                    throw HostError(name, openLine,
                                    "expected the lines of modal dialog " +
                                        std::to_string(open->resId) +
                                        " to end with accept or cancel");
                scenario.modalScripts.push_back({resId, {}});
                open = &scenario.modalScripts.back();
                openLine = number;
            }
            // Only a three-word "modal ID accept" or "modal ID cancel" closes the script. "modal
            // ID close" is checked as an ordinary action and leaves the script open, and a later
            // line with the same id after a close starts a new script.
            if (l.words.size() == 3 && (l.words[2] == "accept" || l.words[2] == "cancel")) {
                open->actions.push_back(l);
                open = nullptr;
            } else {
                CheckDialogAction(l, 2, name);
                open->actions.push_back(l);
            }
            continue;
        }
        if (kind == "nested") {
            if (l.words.size() < 2)
                throw HostError(name, number, "expected an action after nested");
            CheckImmediate(l, 1, name);
            pendingNested.push_back(l);
            continue;
        }
        if (IsPointAnswer(l)) {
            CheckPointAnswer(l, name);
            // The pending nested lines are attached to this answer. clear() follows the move
            // because a moved-from vector is valid but may not be empty.
            scenario.pointAnswers.push_back({l, std::move(pendingNested)});
            pendingNested.clear();
            continue;
        }
        CheckImmediate(l, 0, name);
        scenario.steps.push_back(l);
    }
    // At end of text, an unclosed script is reported at its opening line and leftover nested lines
    // at the first of them.
    if (open != nullptr)
        throw HostError(name, openLine,
                        "expected the lines of modal dialog " + std::to_string(open->resId) +
                            " to end with accept or cancel");
    if (!pendingNested.empty())
        throw HostError(name, pendingNested.front().line,
                        "expected a click or cancel after the nested lines (they run while the "
                        "point input waits for it)");
    return scenario;
}

Scenario ReadScenario(const std::string& path) {
    // Binary mode keeps carriage returns, which Words then treats as whitespace; the path is used
    // as the file name in messages.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw HostError(path, 0, "cannot open the scenario file");
    std::ostringstream text;
    text << in.rdbuf();
    return ReadScenarioText(text.str(), path);
}

// Dialog scripts and point answers are queued before any step runs, because steps trigger the
// dialogs and point inputs that consume them. beforeStep is called with i before each step and
// once more with steps.size() at the end, so n steps give n + 1 calls.
void PlayScenario(const Scenario& scenario, PlayLog& log,
                  const std::function<void(std::size_t)>& beforeStep) {
    auto player = std::make_shared<Player>(scenario, log);
    for (const ModalScript& script : scenario.modalScripts) {
        std::vector<std::function<void()>> actions;
        for (const ScenarioLine& l : script.actions)
            actions.push_back([player, l] { player->Run(l, 0); });
        hostsim::QueueDialogScript(script.resId, std::move(actions));
    }
    for (const PointAnswer& answer : scenario.pointAnswers) {
        const ScenarioLine& l = answer.answer;
        struct hostsim::Click click;
        if (l.words[0] == "cancel")
            click = hostsim::CancelClick();
        else if (l.words[1] == "nothing")
            click = hostsim::ClickOnNothing();
        else
            click = hostsim::ClickAt(std::stod(l.words[1]), std::stod(l.words[2]),
                                     std::stod(l.words[3]));
        if (!answer.nested.empty()) {
            std::vector<std::function<void()>> nested;
            for (const ScenarioLine& n : answer.nested)
                nested.push_back([player, n] { player->Run(n, 1); });
            click.during = [nested] {
                for (const auto& action : nested)
                    action();
            };
        }
        hostsim::QueueClick(click);
    }
    for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
        if (beforeStep)
            beforeStep(i);
        player->Run(scenario.steps[i], 0);
    }
    if (beforeStep)
        beforeStep(scenario.steps.size());
    // Clicks still queued after the last step were never requested, and this is reported as a note
    // rather than an error.
    if (hostsim::QueuedClicks() > 0)
        log.notes.push_back(std::to_string(hostsim::QueuedClicks()) +
                            " queued point answers were not asked for");
}

} // namespace hostprogram
