#pragma once
// The process-wide registry of commands by name, in the program's order. It
// exists before the first command object registers (it is made on first
// use) and does not own the commands. GUI thread only.
#include <string>

class CCAMCommand;

// Enters the command unless a command of the same name (letter case
// ignored) is registered already: the first registration of a name wins.
// The program's own commands take their fixed place in the program's
// order; any other command goes after them, in order of registration.
void RegisterCommand(CCAMCommand* command);
// Removes the first entry holding this command; nothing when absent.
void UnregisterCommand(CCAMCommand* command);
// The first registered command whose name equals name with the letters A to
// Z taken as a to z (whatever the process locale); null when none.
CCAMCommand* FindCommand(std::string name);
// Enables every registered command.
void EnableAllCommands();
// In registration order: OnShutdown, then MarkShutDown, on every command.
void ShutdownAllCommands();
unsigned GetCommandCount();
// The command at index (below GetCommandCount).
CCAMCommand* GetCommandAt(unsigned index);
// The registered commands that are running; only the exclusive ones (not
// concurrent) when exclusiveOnly is set.
int CountRunningCommands(bool exclusiveOnly);
