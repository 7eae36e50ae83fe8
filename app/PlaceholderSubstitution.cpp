// The text as a list of characters that keep their places, and each key's
// occurrences queued by their order in the text: a replacement costs the
// length of its value and the finding of the key's first occurrence. Where
// each replacement stood in the text of its moment is counted afterwards,
// over the order of every character that ever stood in the text.
#include "app/PlaceholderSubstitution.h"

#include "app/WizardDefinitions.h"
#include "editor/SynEdit.h"
#include "editor/SynEditUndoList.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <map>
#include <queue>
#include <string_view>
#include <utility>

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

// Counts over the ranks 1 to n that change one at a time (a Fenwick tree):
// how many come before a rank, and at which rank the count reaches a number.
// The counts wrap round as unsigned numbers do, which leaves every sum of
// them exact.
class RankCounts {
public:
    // Counts[0] stands for no rank and is not counted.
    explicit RankCounts(std::vector<std::uint32_t> Counts) : tree_(std::move(Counts)) {
        for (std::size_t rank = 1; rank < tree_.size(); ++rank)
            if (const std::size_t parent = rank + lowestBit(rank); parent < tree_.size())
                tree_[parent] += tree_[rank];
    }
    void add(std::size_t Rank) { change(Rank, 1); }
    // Adds the largest count, which wraps round to taking one away.
    void remove(std::size_t Rank) { change(Rank, std::numeric_limits<std::uint32_t>::max()); }
    std::size_t before(std::size_t Rank) const {
        std::uint32_t sum = 0;
        for (std::size_t rank = Rank - 1; rank > 0; rank -= lowestBit(rank))
            sum += tree_[rank];
        return sum;
    }
    // The rank of the Nth counted one (from 1).
    std::size_t rankOf(std::size_t Nth) const {
        std::size_t rank = 0;
        std::size_t left = Nth;
        for (std::size_t step = std::bit_floor(tree_.size() - 1); step > 0; step /= 2)
            if (rank + step < tree_.size() && tree_[rank + step] < left) {
                rank += step;
                left -= tree_[rank];
            }
        return rank + 1;
    }

private:
    static std::size_t lowestBit(std::size_t Rank) { return Rank & (~Rank + 1); }
    void change(std::size_t Rank, std::uint32_t By) {
        for (; Rank < tree_.size(); Rank += lowestBit(Rank))
            tree_[Rank] += By;
    }

    std::vector<std::uint32_t> tree_;
};

class Substitution {
public:
    // Room: how many characters the values may bring in, at most.
    Substitution(const AnsiString& Text, const KeyTable& Keys, std::size_t Room);
    // Whether the key was there to replace.
    bool replaceFirst(int Key, const AnsiString& Value);
    TSubstitutedText result() const;
    // Each replacement's line and character in the text it met, in order;
    // their values are left to the caller. Called last: it takes the room of
    // the lists that lead through the text, which are done with then, as
    // fresh memory costs more than the counting itself.
    std::vector<TReplacementPlace> replacementPlaces() &&;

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
    // What one replacement took out of the text and put in.
    struct Replacement {
        std::array<Place, WizardKeyLength> key;
        Place valueFirst;
        Place valueEnd;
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
    // Fills Rank by place and, by rank, whether the given text has the place
    // and whether it is an LF there.
    void rankInHistory(std::vector<std::uint32_t>& Rank, std::vector<std::uint32_t>& Given,
                       std::vector<std::uint32_t>& GivenBreaks) const;

    const KeyTable& keys_;
    std::string characters_;
    std::vector<Place> next_;
    std::vector<Place> previous_;
    // Every character that ever stood in the text, in an order that keeps
    // those standing at any moment in their order then: a value comes
    // before the characters it replaced, which stay there.
    std::vector<Place> historyNext_;
    // The places before this one are the given text's own.
    Place givenEnd_ = FirstCharacter;
    std::vector<Replacement> made_;
    std::vector<OccurrenceId> startingAt_;
    std::vector<Occurrence> occurrences_;
    std::vector<FirstInText> firstOf_;
    std::size_t alive_ = 0;
    // The place after the last value put in, or TextStart before any.
    Place afterLastReplacement_ = TextStart;
};

// The lists take all the room they will need at once: growing them as the
// values come would copy them and touch fresh memory again and again.
Substitution::Substitution(const AnsiString& Text, const KeyTable& Keys, std::size_t Room) : keys_(Keys) {
    const std::size_t places = FirstCharacter + Text.size() + Room;
    characters_.reserve(places);
    next_.reserve(places);
    previous_.reserve(places);
    historyNext_.reserve(places);
    startingAt_.reserve(places);
    characters_.assign(FirstCharacter, '\0');
    next_.resize(FirstCharacter);
    previous_.resize(FirstCharacter);
    historyNext_.resize(FirstCharacter);
    historyNext_[TextStart] = TextEnd;
    startingAt_.assign(FirstCharacter, NoOccurrence);
    splice(TextStart, TextEnd, Text);
    givenEnd_ = static_cast<Place>(characters_.size());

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
bool Substitution::replaceFirst(int Key, const AnsiString& Value) {
    const OccurrenceId replaced = firstAlive(Key);
    if (replaced == NoOccurrence) return false;
    const Place first = occurrences_[replaced].first;
    for (Place place = previous_[first], step = 0; step < Reach && place != TextStart;
         place = previous_[place], ++step)
        kill(place);
    const OccurrenceId anchor = occurrences_[replaced].before;
    Replacement replacement{};
    Place place = first;
    for (Place& keyPlace : replacement.key) {
        keyPlace = place;
        kill(place);
        place = next_[place];
    }
    const Place before = previous_[first];
    const Place after = place;
    const Place valueFirst = splice(before, after, Value);
    replacement.valueFirst = valueFirst;
    replacement.valueEnd = static_cast<Place>(characters_.size());
    made_.push_back(replacement);
    afterLastReplacement_ = after;
    insertInOrder(anchor, occurrencesAround(before, valueFirst, Value.size(), after));
    return true;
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

// Counting the characters standing before a key's first one gives its
// offset in the text of its moment, counting the LFs among them its line.
std::vector<TReplacementPlace> Substitution::replacementPlaces() && {
    std::vector<std::uint32_t> rank = std::move(startingAt_);
    std::vector<std::uint32_t> standing = std::move(previous_);
    std::vector<std::uint32_t> lineBreaks = std::move(next_);
    rankInHistory(rank, standing, lineBreaks);
    RankCounts characters(std::move(standing));
    RankCounts lines(std::move(lineBreaks));
    const auto goes = [&](Place Gone) {
        characters.remove(rank[Gone]);
        if (characters_[Gone] == '\n') lines.remove(rank[Gone]);
    };
    const auto comes = [&](Place Come) {
        characters.add(rank[Come]);
        if (characters_[Come] == '\n') lines.add(rank[Come]);
    };
    std::vector<TReplacementPlace> places;
    places.reserve(made_.size());
    for (const Replacement& replacement : made_) {
        const std::size_t at = rank[replacement.key.front()];
        const std::size_t line = lines.before(at);
        const std::size_t lineStart = line == 0 ? 0 : characters.before(lines.rankOf(line) + 1);
        places.push_back({line, characters.before(at) - lineStart, 0});
        for (Place place : replacement.key)
            goes(place);
        for (Place place = replacement.valueFirst; place < replacement.valueEnd; ++place)
            comes(place);
    }
    return places;
}

// Ranks count from 1 in the history's order; the places before and after
// the text have none.
void Substitution::rankInHistory(std::vector<std::uint32_t>& Rank, std::vector<std::uint32_t>& Given,
                                 std::vector<std::uint32_t>& GivenBreaks) const {
    const std::size_t ranks = characters_.size() - FirstCharacter;
    Given.resize(ranks + 1);
    GivenBreaks.resize(ranks + 1);
    Given[0] = GivenBreaks[0] = 0;
    std::uint32_t next = 0;
    for (Place place = historyNext_[TextStart]; place != TextEnd; place = historyNext_[place]) {
        Rank[place] = ++next;
        Given[next] = place < givenEnd_;
        GivenBreaks[next] = place < givenEnd_ && characters_[place] == '\n';
    }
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
    historyNext_.resize(characters_.size());
    startingAt_.resize(characters_.size(), NoOccurrence);
    Place last = Before;
    for (Place place = valueFirst; place < characters_.size(); ++place) {
        link(last, place);
        historyNext_[place] = place + 1;
        last = place;
    }
    link(last, After);
    if (last != Before) {
        historyNext_[last] = historyNext_[Before];
        historyNext_[Before] = valueFirst;
    }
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

// Where Text ends when it goes in at Start.
TBufferCoord endOfInsertion(TBufferCoord Start, const AnsiString& Text) {
    const std::size_t lastBreak = Text.rfind('\n');
    if (lastBreak == AnsiString::npos)
        return BufferCoord(Start.Char + static_cast<Integer>(Text.size()), Start.Line);
    return BufferCoord(static_cast<Integer>(Text.size() - lastBreak),
                       Start.Line + static_cast<Integer>(std::count(Text.begin(), Text.end(), '\n')));
}

// The items a normal selection's replacement records (SetSelTextExternal),
// as one step: the key's deletion, and the value's insertion, which is
// recorded for any value given, even one the editor takes as nothing.
void recordReplacement(TSynEditUndoList& Undo, const TReplacementPlace& Place, const TPlaceholderValue& Given,
                       const AnsiString& Taken) {
    const TBufferCoord start =
        BufferCoord(static_cast<Integer>(Place.Character + 1), static_cast<Integer>(Place.Line + 1));
    Undo.BeginBlock();
    try {
        Undo.AddChange(crDelete, start, endOfInsertion(start, Given.Key), Given.Key, smNormal);
        if (!Given.Value.empty())
            Undo.AddChange(crInsert, start, endOfInsertion(start, Taken), AnsiString(), smNormal);
    } catch (...) {
        Undo.EndBlock();
        throw;
    }
    Undo.EndBlock();
}

// The editor's whole text replaced as a normal selection, leaving no undo item.
void putTextUnrecorded(TCustomSynEdit& Editor, const AnsiString& Text) {
    Editor.SelectAll();
    Editor.SetActiveSelectionMode(smNormal);
    Editor.SetSelTextPrimitiveEx(smNormal, Text.c_str(), false);
}

} // namespace

TSubstitutedText SubstituteInOrder(const AnsiString& Text, const std::vector<TPlaceholderValue>& Values) {
    const KeyTable keys(Values);
    std::size_t room = 0;
    for (const TPlaceholderValue& value : Values)
        room += value.Value.size();
    Substitution substitution(Text, keys, room);
    std::vector<std::size_t> madeBy;
    for (std::size_t index = 0; index < Values.size(); ++index)
        if (const int key = keys.indexOf(Values[index].Key);
            key != NoKey && substitution.replaceFirst(key, Values[index].Value))
            madeBy.push_back(index);
    TSubstitutedText substituted = substitution.result();
    substituted.Replacements = std::move(substitution).replacementPlaces();
    for (std::size_t made = 0; made < madeBy.size(); ++made)
        substituted.Replacements[made].Value = madeBy[made];
    return substituted;
}

// The text is put in first, so that whoever hears of the undo items meets
// the text they lead back from.
void SubstituteInEditor(TCustomSynEdit& Editor, const std::vector<TPlaceholderValue>& Values) {
    std::vector<TPlaceholderValue> taken;
    taken.reserve(Values.size());
    for (const TPlaceholderValue& value : Values)
        taken.push_back({value.Key, asTheEditorTakesIt(value.Value)});
    const TSubstitutedText substituted = SubstituteInOrder(Editor.Text(), taken);
    if (substituted.Replacements.empty()) return;
    putTextUnrecorded(Editor, substituted.Text);
    for (const TReplacementPlace& place : substituted.Replacements)
        recordReplacement(*Editor.UndoList(), place, Values[place.Value], taken[place.Value].Value);
    Editor.SetSelStart(static_cast<Integer>(substituted.LastReplacementEnd));
}
