// The wizard's values put into a source part in one pass, however many
// definition lines a script has: each value replaces the first occurrence of
// its key in the text as the values before it left it, so a key that an
// earlier value brought in, or that an earlier replacement joined from the
// text around it, counts as any other. An editor takes the result with one
// undo step for each replacement, as if each had been made on its own.
#pragma once

#include "platform/core/Types.h"

#include <vector>

class TCustomSynEdit;

struct TPlaceholderValue {
    // One of the wizard's keys: WizardKeyLength characters.
    AnsiString Key;
    AnsiString Value;
};

// Where one replacement was made, in the text as the replacements before it
// had left it: the key's first character by line and by character in that
// line, both 0-based, each LF ending a line.
struct TReplacementPlace {
    std::size_t Line = 0;
    std::size_t Character = 0;
    // The value put in, by its index in the values.
    std::size_t Value = 0;
};

struct TSubstitutedText {
    AnsiString Text;
    // Each replacement made, in the order made.
    std::vector<TReplacementPlace> Replacements;
    // Where the last replacement made ends in Text; npos when none was made.
    std::size_t LastReplacementEnd = AnsiString::npos;
};

// Text after the replacement of each value in order; linear in the text and
// the values together (up to a logarithm per character).
TSubstitutedText SubstituteInOrder(const AnsiString& Text, const std::vector<TPlaceholderValue>& Values);

// The same for an editor's text, with the values as the editor takes them in
// (cut at a NUL character, their line breaks its own), whatever selection
// mode the user chose: a key is the characters it spells. The editor ends as
// the replacements made one after another through its selection would leave
// it: its undo list holds what each of them records, one step each, and the
// caret stands after the last. An editor holding none of the keys is left as
// it is.
void SubstituteInEditor(TCustomSynEdit& Editor, const std::vector<TPlaceholderValue>& Values);
