#pragma once
// A JSON text as Python's parser reads it.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "tests/e2e/shell_command.h"

/// Every value of a JSON text by its path ("kinds.10.top_callers.0.name"), as JSON text
/// (strings quoted, other characters than ASCII as themselves in UTF-8); a text that is not
/// one JSON object fails the test.
inline std::map<std::string, std::string> ParsedJson(const std::string& json) {
  const std::string flatten =
      "import json, sys\n"
      "def walk(path, value):\n"
      "    if isinstance(value, dict):\n"
      "        for key, item in value.items(): walk(path + [key], item)\n"
      "    elif isinstance(value, list):\n"
      "        for index, item in enumerate(value): walk(path + [str(index)], item)\n"
      "    else: print('.'.join(path) + '=' + json.dumps(value, ensure_ascii=False))\n"
      "value = json.load(sys.stdin)\n"
      "assert isinstance(value, dict)\n"
      "walk([], value)\n";
  ShellResult parsed =
      RunShellCommand("/usr/bin/env", {"python3", "-c", flatten}, "/",
                      {.input = json, .env = {{"PYTHONIOENCODING", "utf-8"}}, .argv0 = ""});
  EXPECT_EQ(parsed.exit_code, 0) << parsed.err << json;
  std::map<std::string, std::string> values;
  std::istringstream lines(parsed.out);
  for (std::string line; std::getline(lines, line);)
    values[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
  return values;
}
