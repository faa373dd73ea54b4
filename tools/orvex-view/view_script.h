// view_script.h - the event scripts of orvex-view (--script FILE): one step a line, read in
// full before the window opens so that a bad line is refused with its number. A drag becomes
// a press, evenly spaced moves and a release; a click a press and a release at one point.
// Header-only so that the tests read scripts directly.
#pragma once

#include "navigator.h"
#include "tools/orvex-render/render_options.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace orvex_view {

inline constexpr int kDefaultDragSteps = 8;  // moves of a drag without a step count
inline constexpr int kMaxDragSteps = 1000;   // most moves one drag line makes
inline constexpr int kMaxWheelCount = 1000;  // most notches one wheel line turns
inline constexpr int kMaxWaitMs = 60000;     // longest wait one line asks for
inline constexpr int kMaxCoordinate = 32767; // X11 window coordinates are 16-bit

// What one step of a script does.
enum class StepKind { kEvent, kWait, kResize, kScreenshot };

// One step: an input event, a wait in milliseconds, a new window size or a screenshot file.
struct ScriptStep {
  StepKind kind = StepKind::kEvent;
  InputEvent event;
  int a = 0;  // wait: milliseconds; resize: width
  int b = 0;  // resize: height
  std::string path;
};

// Reads the whole words of a script line as numbers from min to max; false otherwise.
inline bool Numbers(const std::vector<std::string>& words, size_t from, size_t count, int min, int max,
                    int* out) {
  if (words.size() < from + count) return false;
  for (size_t i = 0; i < count; ++i) {
    if (!orvex_render::ParseInt(words[from + i], &out[i]) || out[i] < min || out[i] > max) return false;
  }
  return true;
}

// A button name; false for anything else.
inline bool ParseButton(const std::string& word, Button* button) {
  if (word == "left") *button = Button::kLeft;
  else if (word == "middle") *button = Button::kMiddle;
  else if (word == "right") *button = Button::kRight;
  else return false;
  return true;
}

// An event step of a kind at (x, y).
inline ScriptStep EventStep(EventKind kind, Button button, int x, int y) {
  ScriptStep step;
  step.event.kind = kind;
  step.event.button = button;
  step.event.x = x;
  step.event.y = y;
  return step;
}

// Adds the steps of one line (split into words, the first one naming the step) to steps;
// false with the reason for a line that is not a step.
inline bool ParseScriptLine(const std::vector<std::string>& words, std::vector<ScriptStep>* steps,
                            std::string* error) {
  const std::string& name = words[0];
  const size_t count = words.size();
  int n[5] = {};
  Button button = Button::kNone;
  if (name == "move" && count == 3 && Numbers(words, 1, 2, 0, kMaxCoordinate, n)) {
    steps->push_back(EventStep(EventKind::kMove, Button::kNone, n[0], n[1]));
  } else if ((name == "press" || name == "release" || name == "click") && count == 4 &&
             ParseButton(words[1], &button) && Numbers(words, 2, 2, 0, kMaxCoordinate, n)) {
    if (name != "release") steps->push_back(EventStep(EventKind::kPress, button, n[0], n[1]));
    if (name != "press") steps->push_back(EventStep(EventKind::kRelease, button, n[0], n[1]));
  } else if (name == "drag" && (count == 6 || count == 7) && ParseButton(words[1], &button) &&
             Numbers(words, 2, 4, 0, kMaxCoordinate, n) &&
             (count == 6 || Numbers(words, 6, 1, 1, kMaxDragSteps, n + 4))) {
    const int moves = count == 6 ? kDefaultDragSteps : n[4];
    steps->push_back(EventStep(EventKind::kPress, button, n[0], n[1]));
    for (int i = 1; i <= moves; ++i) {
      steps->push_back(EventStep(EventKind::kMove, Button::kNone, n[0] + (n[2] - n[0]) * i / moves,
                                 n[1] + (n[3] - n[1]) * i / moves));
    }
    steps->push_back(EventStep(EventKind::kRelease, button, n[2], n[3]));
  } else if (name == "wheel" && (count == 2 || count == 3) && (words[1] == "up" || words[1] == "down") &&
             (count == 2 || Numbers(words, 2, 1, 1, kMaxWheelCount, n))) {
    ScriptStep step = EventStep(EventKind::kWheel, Button::kNone, 0, 0);
    step.event.wheel = words[1] == "up" ? 1 : -1;
    for (int i = 0; i < (count == 2 ? 1 : n[0]); ++i) steps->push_back(step);
  } else if (name == "key" && count == 2) {
    ScriptStep step = EventStep(EventKind::kKey, Button::kNone, 0, 0);
    step.event.key = words[1];
    steps->push_back(step);
  } else if (name == "wait" && count == 2 && Numbers(words, 1, 1, 0, kMaxWaitMs, n)) {
    ScriptStep step;
    step.kind = StepKind::kWait;
    step.a = n[0];
    steps->push_back(step);
  } else if (name == "resize" && count == 3 && Numbers(words, 1, 2, 1, kMaxCoordinate, n)) {
    ScriptStep step;
    step.kind = StepKind::kResize;
    step.a = n[0];
    step.b = n[1];
    steps->push_back(step);
  } else if (name == "screenshot" && count == 2 && orvex_render::OutputFormatWritable(words[1])) {
    ScriptStep step;
    step.kind = StepKind::kScreenshot;
    step.path = words[1];
    steps->push_back(step);
  } else {
    *error = "not a step (see --help for the steps)";
    return false;
  }
  return true;
}

// Reads a script's text into steps. Blank lines and lines starting with # are passed over.
// False with "line N: reason" for the first line that is not a step.
inline bool ParseScript(const std::string& text, std::vector<ScriptStep>* steps, std::string* error) {
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    std::istringstream split(line);
    std::vector<std::string> words;
    for (std::string word; split >> word;) words.push_back(word);
    if (words.empty() || words[0][0] == '#') continue;
    std::string reason;
    if (!ParseScriptLine(words, steps, &reason)) {
      *error = "line " + std::to_string(number) + " (" + line + "): " + reason;
      return false;
    }
  }
  return true;
}

// Reads the script file at path into steps; false with the reason.
inline bool LoadScript(const std::string& path, std::vector<ScriptStep>* steps, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read the script " + path + ": check the name and that you may read it";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string reason;
  if (!ParseScript(text.str(), steps, &reason)) {
    *error = path + " " + reason;
    return false;
  }
  return true;
}

}  // namespace orvex_view
