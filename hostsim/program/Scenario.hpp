// Scenario.hpp: the host program's scenario: one user action a line (hostsim/README.md), read
// whole before it is played.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace hostprogram {

struct ScenarioLine {
    long line = 0;
    std::vector<std::string> words; // the line's words; quoted texts without their quotes
};

// A modal dialog's lines, queued for its next Invoke; the last one accepts or cancels.
struct ModalScript {
    short resId = 0;
    std::vector<ScenarioLine> actions;
};

// An answer of the point input with the lines that run while it waits.
struct PointAnswer {
    ScenarioLine answer;
    std::vector<ScenarioLine> nested;
};

struct Scenario {
    std::string file;
    std::vector<ScenarioLine> steps; // run one after the other
    std::vector<ModalScript> modalScripts;
    std::vector<PointAnswer> pointAnswers;
};

// Throws HostError (file, line, what was expected) for a missing file or a line that is not an
// action.
Scenario ReadScenario(const std::string& path);
Scenario ReadScenarioText(const std::string& text, const std::string& name);

// What playing noticed: answers worth showing (palette visibility, menu results) and the
// actions that could not be done (a hidden item, a row that is not there), each with its line.
struct PlayLog {
    std::vector<std::string> notes;
    std::vector<std::string> errors;
};

// Queues the modal scripts and the point answers, then runs the steps. `beforeStep`, when
// given, is called with each step's index before it runs and with the number of steps after
// the last.
void PlayScenario(const Scenario& scenario, PlayLog& log,
                  const std::function<void(std::size_t)>& beforeStep = {});

} // namespace hostprogram
