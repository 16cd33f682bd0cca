#pragma once
// The machine definitions the user chooses from: the built-in presets, then
// the user's own, each kept as one file <id>.js (its compact JSON) in the
// machines folder. The list is read once and kept until a definition is
// deleted.
//
// An id names a file only when it is plain: 1 to 128 characters, each a
// hexadecimal digit or "-" (the program's ids are 64 hexadecimal digits), so
// no id can reach outside the folder or name a hidden file.
//
// A file of the folder that cannot be read, is not JSON, lacks a member, has
// one of another type or a value out of range is left out of the list and
// never written; the reason is kept for the application to tell the user,
// once per file and run (TakeLeftOut).
#include "camlib/machine.h"

#include <set>
#include <string>
#include <vector>

class MachineDefinitions {
public:
    // folder: the machines folder, ending with a separator.
    explicit MachineDefinitions(std::wstring folder) : folder_(std::move(folder)) {}

    // The presets, then every file of the folder (in name order) that holds
    // JSON a default CMachine reads completely; other files are left out.
    std::vector<CMachine> GetAll();
    // Writes the machine's file through a temporary file renamed over it,
    // then puts the machine in the list in place of the one of the same id,
    // else at its end. False, with nothing written or changed, for an id
    // that is not plain or when the file could not be written (the old file
    // is then as it was and no temporary file is left).
    bool Save(const CMachine& machine);
    // Deletes the file of the id and forgets the list, which is read again
    // next time. False, deleting nothing, for an id that is not plain or a
    // file that is not there.
    bool Delete(const std::string& id);

    // The files left out by the reads so far and not yet taken, each with
    // why (translated): one entry per file for the whole run.
    struct LeftOut {
        std::string path;  // UTF-8
        std::wstring reason;
    };
    std::vector<LeftOut> TakeLeftOut();

    static bool IsPlainId(const std::string& id);

private:
    std::wstring folder_;
    std::vector<CMachine> cache_;  // empty until first read
    std::set<std::string> leftOutPaths_;  // every file left out this run
    std::vector<LeftOut> untold_;
};
