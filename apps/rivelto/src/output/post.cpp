// The Post object: its defaults and its variables by name.
#include "output/post.h"

namespace {

// Names in the order of Post::VarId.
constexpr std::string_view kVarNames[] = {
    "I",    "J",    "X",    "Y",    "Z",    "F",      "FR",     "FP",     "FC",   "N",
    "XH",   "YH",   "ZH",   "RH",   "S",    "SZ",     "T",      "TP",     "R",    "XMIN",
    "XMAX", "YMIN", "YMAX", "ZMIN", "ZMAX", "STOCKX", "STOCKY", "STOCKZ",
};

// Default format texts in the same order; SZ is the empty variable.
constexpr const char* kDefaultFormats[] = {
    "[I|@|I|1.3|1.0]",         "[J|@|J|1.3|1.0]",         "[X|@|X|1.3|1.0]",         "[Y|@|Y|1.3|1.0]",
    "[Z|@|Z|1.3|1.0]",         "[F|@|F|1.0|1.0]",         "[FR|@|FR|1.0|1.0]",       "[FP|@|FP|1.0|1.0]",
    "[FC|@|FC|1.0|1.0]",       "[N|@|N|1.0|1.0]",         "[XH|@|XH|1.3|1.0]",       "[YH|@|YH|1.3|1.0]",
    "[ZH|@|ZH|1.3|1.0]",       "[RH|@|RH|1.3|1.0]",       "[S|@|S|1.0|1.0]",         nullptr,
    "[T|@|T|1.0|1.0]",         "[T|@|T|1.0|1.0]",         "[R|@|R|1.3|1.0]",         "[XMIN|@||1.3|1.0]",
    "[XMAX|@||1.3|1.0]",       "[YMIN|@||1.3|1.0]",       "[YMAX|@||1.3|1.0]",       "[ZMIN|@||1.3|1.0]",
    "[ZMAX|@||1.3|1.0]",       "[STOCKX|@||1.3|1.0]",     "[STOCKY|@||1.3|1.0]",     "[STOCKZ|@||1.3|1.0]",
};

static_assert(std::size(kVarNames) == 28 && std::size(kDefaultFormats) == 28);

// The text values, as tokens; their ids follow the 28 variables.
constexpr std::string_view kTextTokens[] = {"TOOLDESC", "PATHNAME", "FILENAME", "CUTVIEWERTOOL", "CUTVIEWERSTOCK"};

}  // namespace

Post::Post()
{
    Reset();
}

void Post::Reset()
{
    // Built once from the fixed formats, then copied.
    static const std::array<PostVar, kVarCount> defaults = [] {
        std::array<PostVar, kVarCount> vars;
        for (std::size_t i = 0; i < kVarCount; ++i) {
            if (kDefaultFormats[i]) vars[i] = PostVar(kDefaultFormats[i]);
        }
        return vars;
    }();
    vars_ = defaults;

    start_.clear();
    end_.clear();
    description_.clear();
    fileExtension_.clear();
    lineStart_ = 10;
    lineIncrement_ = 2;
    lineMaximum_ = 999999;

    toolChange_.clear();
    firstFeed_.clear();
    feed_.clear();
    rapid_.clear();
    firstRapid_.clear();
    retract_.clear();
    changeRpm_ = "[S]\n";
    firstCw_.clear();
    cw_.clear();
    firstCcw_.clear();
    ccw_.clear();
    commentStart_.clear();
    commentEnd_.assign(1, '\n');  // not = "\n": GCC 12 at -O3 warns falsely (-Wrestrict)
    comments_ = false;

    rotaryAxis_ = false;
    cutviewerStock_.clear();
    toolSeen_ = false;
    lastMove_ = MoveKind::None;
    feedRate_ = 0.0;
    plungeRate_ = 0.0;
    rapidRate_ = 0.0;
    spindleSpeed_ = 0.0;
    outputError_.clear();
    rateFault_ = WrittenRate();
    rateNotices_.clear();

    Var(VarId::XH).ForceValue(0.0);
    Var(VarId::YH).ForceValue(0.0);
    Var(VarId::ZH).ForceValue(0.0);
}

int Post::FindVar(std::string_view name)
{
    for (std::size_t i = 0; i < kVarCount; ++i) {
        if (kVarNames[i] == name) return static_cast<int>(i);
    }
    return -1;
}

int Post::TokenId(std::string_view name)
{
    const int id = FindVar(name);
    if (id >= 0) return id;
    for (std::size_t t = 0; t < std::size(kTextTokens); ++t) {
        if (kTextTokens[t] == name) return static_cast<int>(kVarCount + t);
    }
    return -1;
}

bool Post::HasVariable(const std::string& name) const
{
    return FindVar(name) >= 0;
}

bool Post::GetVariable(const std::string& name, double& value) const
{
    const int index = FindVar(name);
    if (index < 0) return false;
    value = vars_[static_cast<std::size_t>(index)].GetValue();
    return true;
}

const PostVar* Post::FindVariable(const std::string& name) const
{
    const int index = FindVar(name);
    return index < 0 ? nullptr : &vars_[static_cast<std::size_t>(index)];
}
