#include "camlib/material.h"

#include "camlib/gui_platform.h"
#include "camlib/unique_id.h"
#include "value_range.h"

#include "rv/json_value.h"

namespace {

// One member of the archive: read with conversion (mode 1) or written.
bool Visit(json_value& json, const char* key, double& value, int mode)
{
    if (mode == 1) return json.Get(key).GetDouble(value, true);
    json[key].SetDouble(value);
    return true;
}

bool Visit(json_value& json, const char* key, std::string& value, int mode)
{
    if (mode == 1) return json.Get(key).GetString(value, true);
    json[key].SetString(value);
    return true;
}

bool Visit(json_value& json, const char* key, bool& value, int mode)
{
    if (mode == 1) return json.Get(key).GetBool(value, true);
    json[key].SetBool(value);
    return true;
}

}  // namespace

CMaterial::CMaterial(const std::string& group_, const std::string& name_, double chipload_, double sfm_,
                     double power_, double maxdoc_, double finishAllowance_, double plungeConstant_)
    : name(name_),
      group(group_),
      desc(group_.empty() ? name_ : group_ + " - " + name_),
      uuid(MakeIdFromText("MAT", desc)),
      chipload(chipload_),
      sfm(sfm_),
      power(power_),
      maxdoc(maxdoc_),
      finishAllowance(finishAllowance_),
      plungeConstant(plungeConstant_)
{
}

bool CMaterial::Archive(json_value& json, int mode, std::wstring* refusal)
{
    CMaterial m = *this;
    bool isMM = false;
    bool ok = Visit(json, "name", m.name, mode);
    ok = Visit(json, "group", m.group, mode) && ok;
    ok = Visit(json, "uuid", m.uuid, mode) && ok;
    ok = Visit(json, "desc", m.desc, mode) && ok;
    ok = Visit(json, "finishAllowance", m.finishAllowance, mode) && ok;
    ok = Visit(json, "chipload", m.chipload, mode) && ok;
    ok = Visit(json, "sfm", m.sfm, mode) && ok;
    ok = Visit(json, "power", m.power, mode) && ok;
    ok = Visit(json, "maxdoc", m.maxdoc, mode) && ok;
    ok = Visit(json, "plungeConstant", m.plungeConstant, mode) && ok;
    ok = Visit(json, "isMM", isMM, mode) && ok;
    if (mode != 1) return true;

    using cam::detail::CheckRange;
    cam::detail::RangeProblem problem;
    CheckRange(problem, "chipload", m.chipload, 0.0, 1.0, false);
    CheckRange(problem, "sfm", m.sfm, 0.0, 1e5, false);
    CheckRange(problem, "power", m.power, 0.0, 1e6, false);
    CheckRange(problem, "maxdoc", m.maxdoc, -100.0, 100.0, true);
    CheckRange(problem, "finishAllowance", m.finishAllowance, -1.0, 1.0, true);
    CheckRange(problem, "plungeConstant", m.plungeConstant, 0.0, 1000.0, false);
    if (problem.key) {
        const std::string& shown = m.desc.empty() ? m.name : m.desc;
        const std::wstring message = cam::detail::RangeMessage("The material was not used:", shown, problem);
        if (refusal) *refusal = message;
        else GetPlatform().ShowError(message);
        return false;
    }
    *this = std::move(m);
    return ok;
}

json_value CMaterial::ToJSON() const
{
    json_value json = json_value::MakeObject();
    json["name"].SetString(name);
    json["group"].SetString(group);
    json["uuid"].SetString(uuid);
    json["finishAllowance"].SetDouble(finishAllowance);
    json["chipload"].SetDouble(chipload);
    json["sfm"].SetDouble(sfm);
    json["power"].SetDouble(power);
    json["maxdoc"].SetDouble(maxdoc);
    json["plungeConstant"].SetDouble(plungeConstant);
    json["isMM"].SetBool(false);
    return json;
}
