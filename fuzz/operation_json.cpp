// Toolpath operations of any JSON content, read as the job file reads them
// (the kind named by "type", then its own reader): reading never changes the
// document; an operation read is of the kind its "type" names; what an
// operation writes reads back as an operation of the same kind. Besides the
// program's own kinds, the tests' small operation ("test-op") is registered,
// so that the keys every operation shares are read whatever kinds exist.
#include "camlib/machine_op.h"
#include "camlib/machine_op_registry.h"

#include "rv/json_value.h"

#include "../libs/camlib/tests/support/test_operation.h"

#include "fuzz_json.h"
#include "fuzz_quiet_platform.h"

#include <memory>
#include <string>

namespace {

const MachineOpRegistration kTestOperation(camlib::test::TestOperation::kTypeKey,
                                           [] { return std::make_shared<camlib::test::TestOperation>(); });

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    InstallQuietPlatform();
    json_value json;
    if (!ParseFuzzJson(bytes, size, json)) return 0;
    const std::string document = FuzzCompact(json);

    const std::shared_ptr<CMachineOp> op = MachineOpFromJSON(json);
    std::shared_ptr<CMachineOp> archived;
    const bool archivedOk = SerializeMachineOp(json, json_archive_read, archived);
    FuzzCheck(FuzzCompact(json) == document);
    FuzzCheck(archivedOk == (op != nullptr) && archivedOk == (archived != nullptr));
    if (!op) return 0;

    std::string type;
    FuzzCheck(json.Get("type").GetString(type, false) && type == op->GetTypeName());
    const json_value written = op->ToJSON();
    const std::shared_ptr<CMachineOp> back = MachineOpFromJSON(written);
    FuzzCheck(back != nullptr && std::string(back->GetTypeName()) == type);
    return 0;
}
