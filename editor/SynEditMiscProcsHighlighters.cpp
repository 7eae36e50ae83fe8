// The walk over a highlighter's attributes: it looks into the multi-language
// highlighter, so it lives with the editor control, which links the highlighters.
#include "editor/SynEditMiscProcs.h"

#include "highlighters/SynHighlighterMulti.h"
#include "platform/core/SysUtils.h"

#include <algorithm>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace {

// Compared in lower case.
constexpr std::string_view ClassPrefix = "tsyn";
constexpr std::string_view ShortClassPrefix = "t";
constexpr std::string_view ClassSuffix = "syn";

// The class name as attribute names show it: TSynJScriptSyn gives "JScript".
AnsiString bareClassName(const TSynCustomHighlighter& Highlighter) {
    AnsiString name = Highlighter.ClassName();
    const AnsiString lower = LowerCase(name);
    if (lower.starts_with(ClassPrefix))
        name.erase(0, ClassPrefix.size());
    else if (lower.starts_with(ShortClassPrefix))
        name.erase(0, ShortClassPrefix.size());
    if (LowerCase(name).ends_with(ClassSuffix)) name.erase(name.size() - ClassSuffix.size());
    return name;
}

class AttributeWalk {
public:
    AttributeWalk(bool SkipDuplicates, const THighlighterAttriProc& Proc, std::span<void* const> Params)
        : skipDuplicates_(SkipDuplicates), proc_(Proc), params_(Params) {}

    // False once the procedure has ended the walk.
    bool walk(TSynCustomHighlighter* Highlighter) {
        if (!Highlighter) return true;
        if (std::ranges::find(seen_, Highlighter) != seen_.end()) {
            if (skipDuplicates_) return true;
        } else {
            seen_.push_back(Highlighter);
        }
        if (auto* multi = dynamic_cast<TSynMultiSyn*>(Highlighter)) return walkMulti(*multi);
        const AnsiString prefix = namePrefix(*Highlighter);
        for (Integer i = 0; i < Highlighter->GetAttribCount(); ++i) {
            TSynHighlighterAttributes* attri = Highlighter->GetAttribute(i);
            if (!proc_(Highlighter, attri, prefix + attri->Name(), params_)) return false;
        }
        return true;
    }

private:
    bool walkMulti(TSynMultiSyn& Multi) {
        if (!walk(Multi.DefaultHighlighter())) return false;
        const AnsiString prefix = namePrefix(Multi);
        TSchemes& schemes = *Multi.Schemes();
        for (Integer i = 0; i < schemes.Count(); ++i) {
            TScheme* scheme = schemes.GetItems(i);
            TSynHighlighterAttributes* marker = scheme->MarkerAttri();
            if (!proc_(&Multi, marker, prefix + marker->Name() + IntToStr(i + 1), params_)) return false;
            if (!walk(scheme->Highlighter())) return false;
        }
        return true;
    }

    // The bare class name, the highlighter's ordinal among those of its class
    // walked so far (from 1) and a full stop.
    AnsiString namePrefix(const TSynCustomHighlighter& Highlighter) const {
        Integer ordinal = 0;
        for (const TSynCustomHighlighter* seen : seen_) {
            if (typeid(*seen) == typeid(Highlighter)) ++ordinal;
            if (seen == &Highlighter) break;
        }
        return bareClassName(Highlighter) + IntToStr(ordinal) + ".";
    }

    bool skipDuplicates_;
    const THighlighterAttriProc& proc_;
    std::span<void* const> params_;
    std::vector<const TSynCustomHighlighter*> seen_;
};

} // namespace

bool EnumHighlighterAttris(TSynCustomHighlighter* Highlighter, bool SkipDuplicates,
                           const THighlighterAttriProc& Proc, std::span<void* const> Params) {
    if (!Highlighter || !Proc) return false;
    return AttributeWalk(SkipDuplicates, Proc, Params).walk(Highlighter);
}
