// The wizard's values put into a source part in one pass, however many
// definition lines a script has: each value replaces the first occurrence of
// its key in the text as the values before it left it, so a key that an
// earlier value brought in, or that an earlier replacement joined from the
// text around it, counts as any other.
#pragma once

#include "platform/core/Types.h"

#include <vector>

class TCustomSynEdit;

struct TPlaceholderValue {
    // One of the wizard's keys: WizardKeyLength characters.
    AnsiString Key;
    AnsiString Value;
};

struct TSubstitutedText {
    AnsiString Text;
    // Where the last replacement made ends in Text; npos when none was made.
    std::size_t LastReplacementEnd = AnsiString::npos;
};

// Text after the replacement of each value in order; linear in the text and
// the values together (up to a logarithm per replacement).
TSubstitutedText SubstituteInOrder(const AnsiString& Text, const std::vector<TPlaceholderValue>& Values);

// The same for an editor's text, with the values as the editor takes them in
// (cut at a NUL character, their line breaks its own): the text changes in
// one undoable step, and the caret stands after the last replacement. An
// editor holding none of the keys is left as it is.
void SubstituteInEditor(TCustomSynEdit& Editor, const std::vector<TPlaceholderValue>& Values);
