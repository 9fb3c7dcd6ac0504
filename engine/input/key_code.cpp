/*
 * Maps key codes to names and back through one table, which is built on first use and then only
 * read. Each row holds a code, the enumerator's name for logs and recorded files, and the short
 * name for by-name queries. The lookups walk the rows in order and take the first match, so a new
 * key needs just one row to work in both directions.
 */
#include "engine/input/key_code.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace engine {
namespace {

struct KeyInfo {
  EKeyCode code;
  std::string name;
  // Must differ between rows, since the first match wins: keypad digits are bracketed, as in
  // "[1]", to stay apart from the "1" of the digit row.
  std::string inputName;
};

std::vector<KeyInfo> BuildTable() {
  std::vector<KeyInfo> t = {
      {EKeyCode::None, "None", "none"},
      {EKeyCode::Backspace, "Backspace", "backspace"},
      {EKeyCode::Tab, "Tab", "tab"},
      {EKeyCode::Clear, "Clear", "clear"},
      {EKeyCode::Return, "Return", "return"},
      {EKeyCode::Pause, "Pause", "pause"},
      {EKeyCode::Escape, "Escape", "escape"},
      {EKeyCode::Space, "Space", "space"},
      {EKeyCode::Quote, "Quote", "'"},
      {EKeyCode::Comma, "Comma", ","},
      {EKeyCode::Minus, "Minus", "-"},
      {EKeyCode::Period, "Period", "."},
      {EKeyCode::Slash, "Slash", "/"},
      {EKeyCode::Semicolon, "Semicolon", ";"},
      {EKeyCode::Equals, "Equals", "="},
      {EKeyCode::LeftBracket, "LeftBracket", "["},
      {EKeyCode::Backslash, "Backslash", "\\"},
      {EKeyCode::RightBracket, "RightBracket", "]"},
      {EKeyCode::BackQuote, "BackQuote", "`"},
      {EKeyCode::Delete, "Delete", "delete"},
      {EKeyCode::KeypadPeriod, "KeypadPeriod", "[.]"},
      {EKeyCode::KeypadDivide, "KeypadDivide", "[/]"},
      {EKeyCode::KeypadMultiply, "KeypadMultiply", "[*]"},
      {EKeyCode::KeypadMinus, "KeypadMinus", "[-]"},
      {EKeyCode::KeypadPlus, "KeypadPlus", "[+]"},
      {EKeyCode::KeypadEnter, "KeypadEnter", "enter"},
      {EKeyCode::KeypadEquals, "KeypadEquals", "equals"},
      {EKeyCode::UpArrow, "UpArrow", "up"},
      {EKeyCode::DownArrow, "DownArrow", "down"},
      {EKeyCode::RightArrow, "RightArrow", "right"},
      {EKeyCode::LeftArrow, "LeftArrow", "left"},
      {EKeyCode::Insert, "Insert", "insert"},
      {EKeyCode::Home, "Home", "home"},
      {EKeyCode::End, "End", "end"},
      {EKeyCode::PageUp, "PageUp", "page up"},
      {EKeyCode::PageDown, "PageDown", "page down"},
      {EKeyCode::RightShift, "RightShift", "right shift"},
      {EKeyCode::LeftShift, "LeftShift", "left shift"},
      {EKeyCode::RightControl, "RightControl", "right ctrl"},
      {EKeyCode::LeftControl, "LeftControl", "left ctrl"},
      {EKeyCode::RightAlt, "RightAlt", "right alt"},
      {EKeyCode::LeftAlt, "LeftAlt", "left alt"},
      {EKeyCode::RightCommand, "RightCommand", "right cmd"},
      {EKeyCode::LeftCommand, "LeftCommand", "left cmd"},
      {EKeyCode::Menu, "Menu", "menu"},
      {EKeyCode::Mouse0, "Mouse0", "mouse 0"},
      {EKeyCode::Mouse1, "Mouse1", "mouse 1"},
      {EKeyCode::Mouse2, "Mouse2", "mouse 2"},
  };
  // The codes are made by adding to the first enumerator, so Alpha0 to Alpha9 and Keypad0 to
  // Keypad9 must stay consecutive: i = 3 gives 51, "Alpha3", "3" and 259, "Keypad3", "[3]".
  for (int i = 0; i < 10; ++i) {
    std::string digit(1, static_cast<char>('0' + i));
    t.push_back({static_cast<EKeyCode>(static_cast<int>(EKeyCode::Alpha0) + i), "Alpha" + digit, digit});
    t.push_back({static_cast<EKeyCode>(static_cast<int>(EKeyCode::Keypad0) + i), "Keypad" + digit, "[" + digit + "]"});
  }
  for (int i = 0; i < 26; ++i) {
    char c = static_cast<char>('a' + i);
    t.push_back({static_cast<EKeyCode>(static_cast<int>(EKeyCode::A) + i), std::string(1, static_cast<char>('A' + i)),
                 std::string(1, c)});
  }
  // F1 is at i = 0, so the name takes i + 1: i = 10 gives code 292, "F11" and "f11".
  for (int i = 0; i < 15; ++i) {
    std::string n = std::to_string(i + 1);
    t.push_back({static_cast<EKeyCode>(static_cast<int>(EKeyCode::F1) + i), "F" + n, "f" + n});
  }
  return t;
}

const std::vector<KeyInfo>& Table() {
  static const std::vector<KeyInfo> table = BuildTable();
  return table;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal takes its length from a alone and would read
  // past a shorter b. The casts keep negative char values out of std::tolower, where they are
  // undefined.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::string KeyCodeName(EKeyCode key) {
  for (const KeyInfo& k : Table())
    if (k.code == key) return k.name;
  // A code without a row prints as its number, 400 as "400", which the recorded-input parser
  // accepts in place of a name.
  return std::to_string(static_cast<int>(key));
}

std::optional<EKeyCode> KeyCodeFromName(std::string_view name) {
  for (const KeyInfo& k : Table())
    if (EqualsIgnoreCase(k.name, name)) return k.code;
  return std::nullopt;
}

// None is skipped, so "none" counts as an unknown name here, while KeyCodeFromName("None") does
// return EKeyCode::None.
std::optional<EKeyCode> KeyCodeFromInputName(std::string_view name) {
  for (const KeyInfo& k : Table())
    if (k.code != EKeyCode::None && EqualsIgnoreCase(k.inputName, name)) return k.code;
  return std::nullopt;
}

std::string KeyCodeInputName(EKeyCode key) {
  for (const KeyInfo& k : Table())
    if (k.code == key) return k.inputName;
  return {};
}

}  // namespace engine
