// The text as a list of characters that keep their places, and each key's
// occurrences queued by their order in the text: a replacement costs the
// length of its value and the finding of the key's first occurrence.
#include "app/PlaceholderSubstitution.h"

#include "app/WizardDefinitions.h"
#include "editor/SynEdit.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <queue>
#include <string_view>

namespace {

// A character keeps its place for good: the text is the list of places that
// `next` leads through, so a replacement costs the length of its value.
using Place = std::uint32_t;
using OccurrenceId = std::uint32_t;
using Label = std::uint64_t;

// Places 0 and 1 stand before and after the text; its characters follow.
constexpr Place TextStart = 0;
constexpr Place TextEnd = 1;
constexpr Place FirstCharacter = 2;
// Occurrences 0 and 1 stand before and after every other in the order.
constexpr OccurrenceId OrderStart = 0;
constexpr OccurrenceId OrderEnd = 1;
constexpr OccurrenceId NoOccurrence = std::numeric_limits<OccurrenceId>::max();
constexpr int NoKey = -1;
// An occurrence that shares a character with a key starts at most this far
// before or after the key's first character.
constexpr std::size_t Reach = WizardKeyLength - 1;

class KeyTable {
public:
    explicit KeyTable(const std::vector<TPlaceholderValue>& Values) {
        for (const TPlaceholderValue& value : Values)
            if (value.Key.size() == WizardKeyLength && indexes_.emplace(value.Key, indexes_.size()).second)
                mayStartKey_[static_cast<unsigned char>(value.Key[0])] = true;
    }
    std::size_t count() const { return indexes_.size(); }
    int indexOf(const AnsiString& Key) const {
        const auto found = indexes_.find(Key);
        return found == indexes_.end() ? NoKey : static_cast<int>(found->second);
    }
    // The key the WizardKeyLength characters at Characters spell.
    int keyAt(const char* Characters) const {
        if (!mayStartKey_[static_cast<unsigned char>(*Characters)]) return NoKey;
        const auto found = indexes_.find(std::string_view(Characters, WizardKeyLength));
        return found == indexes_.end() ? NoKey : static_cast<int>(found->second);
    }

private:
    std::map<AnsiString, std::size_t, std::less<>> indexes_;
    std::array<bool, 256> mayStartKey_{};
};

struct Occurrence {
    Place first = TextStart;
    // Occurrences are kept in text order, labelled by increasing numbers.
    Label label = 0;
    OccurrenceId before = NoOccurrence;
    OccurrenceId after = NoOccurrence;
    bool alive = true;
};

class Substitution {
public:
    Substitution(const AnsiString& Text, const KeyTable& Keys);
    void replaceFirst(int Key, const AnsiString& Value);
    TSubstitutedText result() const;

private:
    struct LaterInText {
        const std::vector<Occurrence>* occurrences;
        bool operator()(OccurrenceId A, OccurrenceId B) const {
            return (*occurrences)[A].label > (*occurrences)[B].label;
        }
    };
    using FirstInText = std::priority_queue<OccurrenceId, std::vector<OccurrenceId>, LaterInText>;
    struct Found {
        int key;
        Place first;
    };

    void link(Place Before, Place After);
    void linkInOrder(OccurrenceId Before, OccurrenceId After);
    OccurrenceId firstAlive(int Key);
    void kill(Place Start);
    Place splice(Place Before, Place After, const AnsiString& Value);
    std::vector<Found> occurrencesAround(Place Before, Place ValueFirst, std::size_t ValueLength,
                                         Place After) const;
    void insertInOrder(OccurrenceId Anchor, const std::vector<Found>& New);
    void relabel(std::size_t Room);

    const KeyTable& keys_;
    std::string characters_;
    std::vector<Place> next_;
    std::vector<Place> previous_;
    std::vector<OccurrenceId> startingAt_;
    std::vector<Occurrence> occurrences_;
    std::vector<FirstInText> firstOf_;
    std::size_t alive_ = 0;
    // The place after the last value put in, or TextStart before any.
    Place afterLastReplacement_ = TextStart;
};

Substitution::Substitution(const AnsiString& Text, const KeyTable& Keys) : keys_(Keys) {
    characters_.assign(FirstCharacter, '\0');
    next_.resize(FirstCharacter);
    previous_.resize(FirstCharacter);
    startingAt_.assign(FirstCharacter, NoOccurrence);
    splice(TextStart, TextEnd, Text);

    occurrences_.resize(2);
    occurrences_[OrderEnd].label = std::numeric_limits<Label>::max();
    linkInOrder(OrderStart, OrderEnd);
    for (std::size_t key = 0; key < Keys.count(); ++key)
        firstOf_.emplace_back(LaterInText{&occurrences_});
    std::vector<Found> found;
    for (std::size_t offset = 0; offset + WizardKeyLength <= Text.size(); ++offset)
        if (const int key = Keys.keyAt(Text.data() + offset); key != NoKey)
            found.push_back({key, static_cast<Place>(FirstCharacter + offset)});
    insertInOrder(OrderStart, found);
}

// Every occurrence that shares a character with the one replaced goes with
// it; the value's characters, and those it joins on either side, may spell
// new ones, which take its place in the order.
void Substitution::replaceFirst(int Key, const AnsiString& Value) {
    const OccurrenceId replaced = firstAlive(Key);
    if (replaced == NoOccurrence) return;
    const Place first = occurrences_[replaced].first;
    for (Place place = previous_[first], step = 0; step < Reach && place != TextStart;
         place = previous_[place], ++step)
        kill(place);
    const OccurrenceId anchor = occurrences_[replaced].before;
    Place last = first;
    for (std::size_t step = 1; step < WizardKeyLength; ++step)
        last = next_[last];
    for (Place place = first; place != next_[last]; place = next_[place])
        kill(place);
    const Place before = previous_[first];
    const Place after = next_[last];
    const Place valueFirst = splice(before, after, Value);
    afterLastReplacement_ = after;
    insertInOrder(anchor, occurrencesAround(before, valueFirst, Value.size(), after));
}

TSubstitutedText Substitution::result() const {
    TSubstitutedText substituted;
    substituted.Text.reserve(characters_.size());
    for (Place place = next_[TextStart];; place = next_[place]) {
        if (place == afterLastReplacement_) substituted.LastReplacementEnd = substituted.Text.size();
        if (place == TextEnd) break;
        substituted.Text += characters_[place];
    }
    return substituted;
}

void Substitution::link(Place Before, Place After) {
    next_[Before] = After;
    previous_[After] = Before;
}

void Substitution::linkInOrder(OccurrenceId Before, OccurrenceId After) {
    occurrences_[Before].after = After;
    occurrences_[After].before = Before;
}

// Occurrences that died stay in the queues until they come to the front.
OccurrenceId Substitution::firstAlive(int Key) {
    FirstInText& queue = firstOf_[static_cast<std::size_t>(Key)];
    while (!queue.empty() && !occurrences_[queue.top()].alive)
        queue.pop();
    return queue.empty() ? NoOccurrence : queue.top();
}

void Substitution::kill(Place Start) {
    const OccurrenceId id = startingAt_[Start];
    if (id == NoOccurrence) return;
    startingAt_[Start] = NoOccurrence;
    occurrences_[id].alive = false;
    linkInOrder(occurrences_[id].before, occurrences_[id].after);
    --alive_;
}

// Returns the place of the value's first character.
Place Substitution::splice(Place Before, Place After, const AnsiString& Value) {
    const auto valueFirst = static_cast<Place>(characters_.size());
    characters_ += Value;
    next_.resize(characters_.size());
    previous_.resize(characters_.size());
    startingAt_.resize(characters_.size(), NoOccurrence);
    Place last = Before;
    for (Place place = valueFirst; place < characters_.size(); ++place) {
        link(last, place);
        last = place;
    }
    link(last, After);
    return valueFirst;
}

// The occurrences that start in the Reach before the value or in it.
std::vector<Substitution::Found> Substitution::occurrencesAround(Place Before, Place ValueFirst,
                                                                 std::size_t ValueLength, Place After) const {
    std::vector<Place> window;
    for (Place place = Before; window.size() < Reach && place != TextStart; place = previous_[place])
        window.push_back(place);
    std::reverse(window.begin(), window.end());
    const std::size_t starts = window.size() + ValueLength;
    for (std::size_t offset = 0; offset < ValueLength; ++offset)
        window.push_back(static_cast<Place>(ValueFirst + offset));
    for (Place place = After; window.size() < starts + Reach && place != TextEnd; place = next_[place])
        window.push_back(place);
    std::string text;
    text.reserve(window.size());
    for (Place place : window)
        text += characters_[place];
    std::vector<Found> found;
    for (std::size_t start = 0; start < starts && start + WizardKeyLength <= text.size(); ++start)
        if (const int key = keys_.keyAt(text.data() + start); key != NoKey)
            found.push_back({key, window[start]});
    return found;
}

// New occurrences go between Anchor and the one after it, evenly spaced;
// where their labels would not fit, every occurrence is labelled afresh.
void Substitution::insertInOrder(OccurrenceId Anchor, const std::vector<Found>& New) {
    if (New.empty()) return;
    const OccurrenceId following = occurrences_[Anchor].after;
    if (occurrences_[following].label - occurrences_[Anchor].label <= New.size()) relabel(New.size());
    const Label step = (occurrences_[following].label - occurrences_[Anchor].label) / (New.size() + 1);
    OccurrenceId last = Anchor;
    for (const Found& found : New) {
        const auto id = static_cast<OccurrenceId>(occurrences_.size());
        Occurrence occurrence;
        occurrence.first = found.first;
        occurrence.label = occurrences_[last].label + step;
        occurrences_.push_back(occurrence);
        linkInOrder(last, id);
        startingAt_[found.first] = id;
        firstOf_[static_cast<std::size_t>(found.key)].push(id);
        ++alive_;
        last = id;
    }
    linkInOrder(last, following);
}

// The order stays as it was, so the queues stay valid.
void Substitution::relabel(std::size_t Room) {
    const Label step = std::numeric_limits<Label>::max() / (alive_ + Room + 1);
    Label label = 0;
    for (OccurrenceId id = occurrences_[OrderStart].after; id != OrderEnd; id = occurrences_[id].after)
        occurrences_[id].label = label += step;
}

// What the editor keeps of a text put in: what stands before a NUL
// character, with each line break (CR LF, CR or LF) its own CR LF.
AnsiString asTheEditorTakesIt(const AnsiString& Value) {
    const AnsiString kept = Value.substr(0, Value.find('\0'));
    AnsiString taken;
    taken.reserve(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const char character = kept[i];
        if (character != '\r' && character != '\n') {
            taken += character;
            continue;
        }
        taken += "\r\n";
        if (character == '\r' && i + 1 < kept.size() && kept[i + 1] == '\n') ++i;
    }
    return taken;
}

} // namespace

TSubstitutedText SubstituteInOrder(const AnsiString& Text, const std::vector<TPlaceholderValue>& Values) {
    const KeyTable keys(Values);
    Substitution substitution(Text, keys);
    for (const TPlaceholderValue& value : Values)
        if (const int key = keys.indexOf(value.Key); key != NoKey)
            substitution.replaceFirst(key, value.Value);
    return substitution.result();
}

void SubstituteInEditor(TCustomSynEdit& Editor, const std::vector<TPlaceholderValue>& Values) {
    std::vector<TPlaceholderValue> taken;
    taken.reserve(Values.size());
    for (const TPlaceholderValue& value : Values)
        taken.push_back({value.Key, asTheEditorTakesIt(value.Value)});
    const TSubstitutedText substituted = SubstituteInOrder(Editor.Text(), taken);
    if (substituted.LastReplacementEnd == AnsiString::npos) return;
    Editor.SelectAll();
    Editor.SetSelTextExternal(substituted.Text);
    Editor.SetSelStart(static_cast<Integer>(substituted.LastReplacementEnd));
}
