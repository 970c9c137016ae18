// libFuzzer target: the headless runner's script parser on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "settings/Settings.h"
#include "tools/Sim_Script.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // `set` lines are checked against the registered statics, as in the runner.
  RegisterGameStatics();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<sim::Command> commands;
  sim::ScriptFault fault;
  const int bad = sim::ParseScript(text, commands, &fault);
  // What the parser promises: a fault names a real line, commands come in frame order.
  if (bad != 0 && (bad != fault.line || fault.why.empty())) __builtin_trap();
  for (size_t i = 1; i < commands.size(); ++i)
    if (commands[i].frame < commands[i - 1].frame || commands[i].line <= commands[i - 1].line)
      __builtin_trap();
  return 0;
}
