/*
 * Highlights HTML one token at a time by dispatching on the current character through a 256-entry
 * method table. The range state carries the context (text, tag name, attribute, value, quoted
 * value, comment, entity reference) from token to token and across lines. Tag names are classified
 * by summing per-character values into a hash and comparing the word with the names stored under
 * that hash. The text scan stops just before an entity reference it recognises and sets
 * rsAmpersand, so the next Next call makes the reference its own token. SetLine must come first;
 * GetRange after a line's last token is the range to give the next line.
 */
#include "highlighters/SynHighlighterHtml.h"

#include "editor/SynEditStrConst.h"

#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using TtkTokenKind = TSynHTMLSyn::TtkTokenKind;

// Tag-name hashes run from 0 to 250; heavier names are plain identifiers.
constexpr Integer IdentFuncTableSize = 251;

// Foreground colours the constructor gives KeyAttri, UndefKeyAttri, ValueAttri and AndAttri; the
// other attributes keep clNone.
constexpr TColor KeyForeground = 0x00FF0080;
constexpr TColor UndefKeyForeground = 0x000000FF;
constexpr TColor ValueForeground = 0x00FF8000;
constexpr TColor AmpersandForeground = 0x0000FF00;

// "!" and "/" belong to tag names ("!DOCTYPE", "/P"); letters count 1..26
// whatever their case. Digits count 0 here: the hash adds their values apart.
constexpr std::array<Byte, 256> makeHashValueTable() {
    // Value-initialised, so every byte not set below, digits included, hashes to 0.
    std::array<Byte, 256> table{};
    for (int letter = 0; letter < 26; ++letter) {
        table['A' + letter] = static_cast<Byte>(letter + 1);
        table['a' + letter] = static_cast<Byte>(letter + 1);
    }
    table['!'] = 123;
    table['/'] = 122;
    return table;
}

constexpr std::array<Byte, 256> HashValueTable = makeHashValueTable();

// Widens through unsigned char so bytes above 127 index the 256-entry tables as 128..255 rather
// than as negative numbers.
unsigned code(char c) {
    return static_cast<unsigned char>(c);
}
Byte hashValue(char c) {
    return HashValueTable[code(c)];
}
// NUL ends the c_str text, so scans that stop here cannot run past the line.
bool isLineEnd(char c) {
    return c == '\0' || c == '\n' || c == '\r';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
// The characters KeyHash sums in its first run; a digit can only follow them.
bool isTagNameChar(char c) {
    return c == '!' || c == '/' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
// Blanks and control characters end words inside tags.
bool isBelow33(char c) {
    return code(c) < 33;
}

// clang-format off
constexpr const char* OpeningTagNames[] = {
    "A", "ABBR", "ACRONYM", "ADDRESS", "APPLET", "AREA", "B", "BASE", "BASEFONT", "BDO", "BGSOUND",
    "BIG", "BLINK", "BLOCKQUOTE", "BODY", "BR", "BUTTON", "CAPTION", "CENTER", "CITE", "CODE", "COL",
    "COLGROUP", "COMMENT", "DD", "DEL", "DFN", "DIR", "DIV", "DL", "DT", "EM", "EMBED", "FIELDSET",
    "FONT", "FORM", "FRAME", "FRAMESET", "H1", "H2", "H3", "H4", "H5", "H6", "HEAD", "HR", "HTML", "I",
    "IFRAME", "ILAYER", "IMG", "INPUT", "INS", "ISINDEX", "KBD", "KEYGEN", "LABEL", "LAYER", "LEGEND",
    "LI", "LINK", "LISTING", "MAP", "MARQUEE", "MENU", "META", "MULTICOL", "NEXTID", "NOBR", "NOEMBED",
    "NOFRAMES", "NOLAYER", "NOSCRIPT", "OBJECT", "OL", "OPTGROUP", "OPTION", "P", "PARAM", "PLAINTEXT",
    "PRE", "Q", "S", "SAMP", "SCRIPT", "SELECT", "SERVER", "SMALL", "SPACER", "SPAN", "STRIKE",
    "STRONG", "STYLE", "SUB", "SUP", "TABLE", "TBODY", "TD", "TEXTAREA", "TFOOT", "TH", "THEAD",
    "TITLE", "TR", "TT", "U", "UL", "VAR", "WBR", "XMP"
};
constexpr const char* ClosingTagNames[] = {
    "/A", "/ABBR", "/ACRONYM", "/ADDRESS", "/APPLET", "/B", "/BDO", "/BIG", "/BLINK", "/BLOCKQUOTE",
    "/BODY", "/BUTTON", "/CAPTION", "/CENTER", "/CITE", "/CODE", "/COLGROUP", "/COMMENT", "/DD", "/DEL",
    "/DFN", "/DIR", "/DIV", "/DL", "/DT", "/EM", "/EMBED", "/FIELDSET", "/FONT", "/FORM", "/FRAMESET",
    "/H1", "/H2", "/H3", "/H4", "/H5", "/H6", "/HEAD", "/HTML", "/I", "/IFRAME", "/ILAYER", "/INS",
    "/KBD", "/LABEL", "/LAYER", "/LEGEND", "/LI", "/LISTING", "/MAP", "/MARQUEE", "/MENU", "/MULTICOL",
    "/NOBR", "/NOEMBED", "/NOFRAMES", "/NOLAYER", "/NOSCRIPT", "/OBJECT", "/OL", "/OPTGROUP", "/OPTION",
    "/P", "/PRE", "/Q", "/S", "/SAMP", "/SCRIPT", "/SELECT", "/SERVER", "/SMALL", "/SPAN", "/STRIKE",
    "/STRONG", "/STYLE", "/SUB", "/SUP", "/TABLE", "/TBODY", "/TD", "/TEXTAREA", "/TFOOT", "/TH",
    "/THEAD", "/TITLE", "/TR", "/TT", "/U", "/UL", "/VAR", "/XMP"
};
// Each entry includes the leading "&" and the closing ";", so a match covers the whole reference;
// findReferenceAt filters on index 1, the character after "&".
constexpr const char* EntityReferences[] = {
    "&Alpha;", "&Beta;", "&Gamma;", "&Delta;", "&Epsilon;", "&Zeta;", "&Eta;", "&Theta;", "&Iota;",
    "&Kappa;", "&Lambda;", "&Mu;", "&Nu;", "&Xi;", "&Omicron;", "&Pi;", "&Rho;", "&Sigma;", "&Tau;",
    "&Upsilon;", "&Phi;", "&Chi;", "&Psi;", "&Omega;", "&alpha;", "&beta;", "&gamma;", "&delta;",
    "&epsilon;", "&zeta;", "&eta;", "&theta;", "&iota;", "&kappa;", "&lambda;", "&mu;", "&nu;", "&xi;",
    "&omicron;", "&pi;", "&rho;", "&sigmaf;", "&sigma;", "&tau;", "&upsilon;", "&phi;", "&chi;",
    "&psi;", "&omega;", "&thetasym;", "&upsih;", "&piv;", "&bull;", "&hellip;", "&prime;", "&Prime;",
    "&oline;", "&frasl;", "&weierp;", "&image;", "&real;", "&trade;", "&alefsym;", "&larr;", "&uarr;",
    "&rarr;", "&darr;", "&harr;", "&crarr;", "&lArr;", "&uArr;", "&rArr;", "&dArr;", "&hArr;",
    "&forall;", "&part;", "&exist;", "&empty;", "&nabla;", "&isin;", "&notin;", "&ni;", "&prod;",
    "&sum;", "&minus;", "&lowast;", "&radic;", "&prop;", "&infin;", "&ang;", "&and;", "&or;", "&cap;",
    "&cup;", "&int;", "&there4;", "&sim;", "&cong;", "&asymp;", "&ne;", "&equiv;", "&le;", "&ge;",
    "&sub;", "&sup;", "&nsub;", "&sube;", "&supe;", "&oplus;", "&otimes;", "&perp;", "&sdot;",
    "&lceil;", "&rceil;", "&lfloor;", "&rfloor;", "&lang;", "&rang;", "&loz;", "&spades;", "&clubs;",
    "&hearts;", "&diams;", "&lsquo;", "&rsquo;", "&sbquo;", "&ldquo;", "&rdquo;", "&bdquo;", "&dagger;",
    "&Dagger;", "&permil;", "&lsaquo;", "&rsaquo;", "&quot;", "&amp;", "&lt;", "&gt;", "&ndash;",
    "&mdash;", "&nbsp;", "&thinsp;", "&ensp;", "&emsp;", "&iexcl;", "&cent;", "&pound;", "&curren;",
    "&yen;", "&brvbar;", "&brkbar;", "&sect;", "&uml;", "&die;", "&copy;", "&ordf;", "&laquo;", "&not;",
    "&shy;", "&reg;", "&macr;", "&hibar;", "&deg;", "&plusmn;", "&sup2;", "&sup3;", "&acute;",
    "&micro;", "&para;", "&middot;", "&cedil;", "&sup1;", "&ordm;", "&raquo;", "&frac14;", "&frac12;",
    "&frac34;", "&iquest;", "&Agrave;", "&Aacute;", "&Acirc;", "&Atilde;", "&Auml;", "&Aring;",
    "&AElig;", "&Ccedil;", "&Egrave;", "&Eacute;", "&Ecirc;", "&Euml;", "&Igrave;", "&Iacute;",
    "&Icirc;", "&Iuml;", "&ETH;", "&Ntilde;", "&Ograve;", "&Oacute;", "&Ocirc;", "&Otilde;", "&Ouml;",
    "&times;", "&Oslash;", "&Ugrave;", "&Uacute;", "&Ucirc;", "&Uuml;", "&Yacute;", "&THORN;",
    "&szlig;", "&agrave;", "&aacute;", "&acirc;", "&atilde;", "&auml;", "&aring;", "&aelig;",
    "&ccedil;", "&egrave;", "&eacute;", "&ecirc;", "&euml;", "&igrave;", "&iacute;", "&icirc;",
    "&iuml;", "&eth;", "&ntilde;", "&ograve;", "&oacute;", "&ocirc;", "&otilde;", "&ouml;", "&divide;",
    "&oslash;", "&ugrave;", "&uacute;", "&ucirc;", "&uuml;", "&yacute;", "&thorn;", "&yuml;", "&euro;",
    "&OElig;", "&oelig;", "&scaron;", "&Scaron;", "&fnof;", "&circ;"
};
// clang-format on

constexpr Integer EntityCount = static_cast<Integer>(std::size(EntityReferences));

// The length is kept so referenceAt and AmpersandProc don't call strlen for every test.
struct TEntity {
    const char* Text;
    Integer Length;
};

// Built on first call; the constructor calls it so the first scan doesn't pay for it.
const std::array<TEntity, EntityCount>& entities() {
    static const std::array<TEntity, EntityCount> table = [] {
        std::array<TEntity, EntityCount> result{};
        for (Integer i = 0; i < EntityCount; ++i)
            result[i] = {EntityReferences[i], static_cast<Integer>(std::strlen(EntityReferences[i]))};
        return result;
    }();
    return table;
}

// Sums like KeyHash but takes digits anywhere in the word. For example, "H1" gives 8 + 1 = 9, and
// "/OPTGROUP" gives 122 + 128 = 250, the top slot.
Integer tagHashOf(std::string_view word) {
    Integer hash = 0;
    for (char c : word)
        hash += isDigit(c) ? c - '0' : hashValue(c);
    return hash;
}

// Each used slot holds the tag names of that hash, in the order of the lists.
using TTagTable = std::array<std::vector<std::string_view>, IdentFuncTableSize>;

// Names sharing a hash share a slot, and KeyComp tells them apart.
TTagTable makeTagTable() {
    TTagTable table;
    auto addAll = [&table](const auto& words) {
        for (std::string_view word : words)
            table[tagHashOf(word)].push_back(word);
    };
    addAll(OpeningTagNames);
    addAll(ClosingTagNames);
    // Not in either list, so it is hashed and stored on its own.
    table[tagHashOf("!DOCTYPE")].push_back("!DOCTYPE");
    return table;
}

const TTagTable& tagTable() {
    static const TTagTable table = makeTagTable();
    return table;
}

constexpr const char* SampleSourceLines[] = {
    "<!-- Syntax highlighting -->",
    "",
    "<html>",
    "<body bgcolor=\"red\">",
    "  <form name=\"frmLogin\" action=\"doSomething.asp\">",
    "    <input name=\"user\" value='any",
    "      value'>",
    "  </form>",
    "  <invalid>Sample HTML code &copy; 2001</invalid>",
    "</body>",
    "</html>",
};

} // namespace

const TClass TSynHTMLSynClass =
    DescribeClass<TSynHTMLSyn, TSynCustomHighlighter>([](TClassBuilder<TSynHTMLSyn>& c) {
        c.Property("AndAttri", &TSynHTMLSyn::AndAttri);
        c.Property("CommentAttri", &TSynHTMLSyn::CommentAttri);
        c.Property("IdentifierAttri", &TSynHTMLSyn::IdentifierAttri);
        c.Property("KeyAttri", &TSynHTMLSyn::KeyAttri);
        c.Property("SpaceAttri", &TSynHTMLSyn::SpaceAttri);
        c.Property("SymbolAttri", &TSynHTMLSyn::SymbolAttri);
        c.Property("TextAttri", &TSynHTMLSyn::TextAttri);
        c.Property("UndefKeyAttri", &TSynHTMLSyn::UndefKeyAttri);
        c.Property("ValueAttri", &TSynHTMLSyn::ValueAttri);
    });

namespace {
// Registers the class while this unit's statics are initialised; the bool only exists to run the
// lambda once.
const bool registered = [] {
    RegisterPlaceableHighlighter(SynHighlighterClass<TSynHTMLSyn>());
    return true;
}();
} // namespace

TSynHTMLSyn::TSynHTMLSyn(TComponent* AOwner) : TSynCustomHighlighter(AOwner) {
    CommentAttri_ = addAttribute(SYNS_AttrComment, TFontStyles{}, clNone);
    IdentifierAttri_ = addAttribute(SYNS_AttrIdentifier, TFontStyles{fsBold}, clNone);
    KeyAttri_ = addAttribute(SYNS_AttrReservedWord, TFontStyles{fsBold}, KeyForeground);
    SpaceAttri_ = addAttribute(SYNS_AttrSpace, TFontStyles{}, clNone);
    SymbolAttri_ = addAttribute(SYNS_AttrSymbol, TFontStyles{fsBold}, clNone);
    TextAttri_ = addAttribute(SYNS_AttrText, TFontStyles{}, clNone);
    UndefKeyAttri_ = addAttribute(SYNS_AttrUnknownWord, TFontStyles{fsBold}, UndefKeyForeground);
    ValueAttri_ = addAttribute(SYNS_AttrValue, TFontStyles{}, ValueForeground);
    AndAttri_ = addAttribute(SYNS_AttrEscapeAmpersand, TFontStyles{fsBold}, AmpersandForeground);
    // Routes every attribute's change notification to DefHighlightChange.
    SetAttributesOnChange(TNotifyEvent(this, &TSynHTMLSyn::DefHighlightChange));
    const std::pair<TtkTokenKind, TSynHighlighterAttributes*> kinds[] = {
        {tkAmpersand, AndAttri_}, {tkComment, CommentAttri_},   {tkIdentifier, IdentifierAttri_},
        {tkKey, KeyAttri_},       {tkSpace, SpaceAttri_},       {tkSymbol, SymbolAttri_},
        {tkText, TextAttri_},     {tkUndefKey, UndefKeyAttri_}, {tkValue, ValueAttri_}};
    for (const auto& [kind, attribute] : kinds)
        AttributeOfKind[kind] = attribute;
    // The shared tables are built here, not while the first line is scanned.
    tagTable();
    entities();
    MakeMethodTables();
    // A new highlighter starts in text, as ResetRange leaves it.
    Range = rsText;
    SetDefaultFilter(SYNS_FilterHTML);
}

// The background stays clNone; AddAttribute puts the attribute in the base class's list, which
// GetAttribCount and GetAttribute report.
TSynHighlighterAttributes* TSynHTMLSyn::addAttribute(const char* Name, TFontStyles Style, TColor Foreground) {
    auto* attribute = new TSynHighlighterAttributes(Name);
    attribute->SetStyle(Style);
    attribute->SetForeground(Foreground);
    AddAttribute(attribute);
    return attribute;
}

AnsiString TSynHTMLSyn::GetLanguageName() {
    return SYNS_LangHTML;
}

// The filter needs storing only when it differs from the HTML default.
bool TSynHTMLSyn::IsFilterStored() const {
    return GetDefaultFilter() != SYNS_FilterHTML;
}

// There is no string attribute, so SYN_ATTR_STRING and any unknown index give nullptr.
TSynHighlighterAttributes* TSynHTMLSyn::GetDefaultAttribute(Integer Index) const {
    switch (Index) {
    case SYN_ATTR_COMMENT:
        return CommentAttri_;
    case SYN_ATTR_IDENTIFIER:
        return IdentifierAttri_;
    case SYN_ATTR_KEYWORD:
        return KeyAttri_;
    case SYN_ATTR_WHITESPACE:
        return SpaceAttri_;
    case SYN_ATTR_SYMBOL:
        return SymbolAttri_;
    default:
        return nullptr;
    }
}

TSynIdentChars TSynHTMLSyn::GetIdentChars() const {
    return WordIdentChars();
}

AnsiString TSynHTMLSyn::GetSampleSource() const {
    return JoinSampleLines(SampleSourceLines);
}

// The tests run in order, so NUL, LF and CR get their own procedures before the test for blanks
// catches them. Every byte above 32 not listed, bytes above 127 included, goes to IdentProc.
void TSynHTMLSyn::MakeMethodTables() {
    for (int c = 0; c < 256; ++c) {
        TProcTableProc proc = &TSynHTMLSyn::IdentProc;
        if (c == 0)
            proc = &TSynHTMLSyn::NullProc;
        else if (c == '\n')
            proc = &TSynHTMLSyn::LFProc;
        else if (c == '\r')
            proc = &TSynHTMLSyn::CRProc;
        else if (c <= 32)
            proc = &TSynHTMLSyn::SpaceProc;
        else if (c == '"' || c == '\'')
            proc = &TSynHTMLSyn::StringProc;
        else if (c == '&')
            proc = &TSynHTMLSyn::AmpersandProc;
        else if (c == '<')
            proc = &TSynHTMLSyn::BraceOpenProc;
        else if (c == '=')
            proc = &TSynHTMLSyn::EqualProc;
        else if (c == '>')
            proc = &TSynHTMLSyn::BraceCloseProc;
        ProcTable[c] = proc;
    }
}

// ---- Tag names -----------------------------------------------------------------

// The run of "!", "/" and letters, then the digits that follow it.
Integer TSynHTMLSyn::KeyHash(const char* Start) {
    // Sets IdentLen as a side effect, which KeyComp and IdentProc use. For "H1>" the letter run
    // gives 8, the digit adds 1, the hash is 9 and IdentLen is 2.
    Integer hash = 0;
    const char* p = Start;
    for (; isTagNameChar(*p); ++p)
        hash += hashValue(*p);
    for (; isDigit(*p); ++p)
        hash += *p - '0';
    IdentLen = static_cast<Integer>(p - Start);
    return hash;
}

// Letters match in either case; the hash has already told the digits apart.
bool TSynHTMLSyn::KeyComp(std::string_view Key) const {
    // Compares table values, so "br" matches "BR". Digits are all 0 there, so length and hash
    // alone keep "H1" and "H2" apart.
    if (static_cast<Integer>(Key.size()) != IdentLen) return false;
    for (Integer i = 0; i < IdentLen; ++i)
        if (hashValue(Key[i]) != hashValue(IdentStart[i])) return false;
    return true;
}

TtkTokenKind TSynHTMLSyn::IdentKind(const char* Start) {
    IdentStart = Start;
    const Integer hash = KeyHash(Start);
    // A hash of 251 or more has no slot, so the word is a plain identifier, not an unknown tag.
    if (hash >= IdentFuncTableSize) return tkIdentifier;
    // Looked up for every tag: the table is fetched once, not at each call.
    static const TTagTable& tags = tagTable();
    for (std::string_view word : tags[hash])
        if (KeyComp(word)) return tkKey;
    // An empty name hashes to 0, and no listed name does, so it lands here with IdentLen 0.
    return tkUndefKey;
}

// ---- Entity references ---------------------------------------------------------

// Compared character by character, so a reference longer than the rest of
// the line fails at the line's end instead of reading past it.
bool TSynHTMLSyn::referenceAt(Integer Position, Integer Code) const {
    const TEntity& entity = entities()[Code];
    return std::strncmp(LinePtr + Position, entity.Text, entity.Length) == 0;
}

Integer TSynHTMLSyn::findReferenceAt(Integer Position) const {
    // Entries are tested in list order, and the first one whose text matches is returned.
    const char first = charAt(Position + 1);
    for (Integer i = 0; i < EntityCount; ++i)
        if (entities()[i].Text[1] == first && referenceAt(Position, i)) return i;
    return -1;
}

// After "&#": "x" and hexadecimal digits, or decimal digits.
void TSynHTMLSyn::skipReferenceDigits() {
    // "&#x" with no hex digits after it still moves past the "x".
    if (current() == 'X' || current() == 'x') {
        ++ScanPos;
        while (isHexDigit(current()))
            ++ScanPos;
    } else {
        while (isDigit(current()))
            ++ScanPos;
    }
}

// ---- Token protocol ------------------------------------------------------------

void TSynHTMLSyn::SetLine(const AnsiString& NewValue, Integer ALineNumber) {
    // The highlighter keeps its own copy of the text, and LinePtr points into that copy, so the
    // caller's string may go.
    Line = NewValue;
    LinePtr = Line.c_str();
    ScanPos = 0;
    LineNumber = ALineNumber;
    // A reference is always finished on the line where the text scan found it,
    // so a line cannot start inside one; the range is also the value a line
    // buffer gives for a line it knows nothing about.
    if (Range == rsAmpersand) {
        Range = rsText;
        AndCode = -1;
    }
    Next();
}

void TSynHTMLSyn::Next() {
    // The range picks the scanner. Comments and text have their own; rsKey, rsParam, rsValue and
    // rsAmpersand dispatch on the character.
    TokenPos = ScanPos;
    switch (Range) {
    case rsComment:
        CommentProc();
        break;
    case rsText:
        TextProc();
        break;
    case rsQuoteValue:
    case rsDoubleQuoteValue:
        // At the end of the line an unclosed quoted value gives the end-of-line or line-break
        // token rather than an empty value token.
        if (isLineEnd(current()))
            dispatchCurrent();
        else
            StringProc();
        break;
    default:
        dispatchCurrent();
    }
}

void TSynHTMLSyn::dispatchCurrent() {
    (this->*ProcTable[code(current())])();
}

TSynTokenSpan TSynHTMLSyn::NextTokenSpan() {
    Next();
    return GetTokenSpan();
}

bool TSynHTMLSyn::GetEol() const {
    // Only NullProc sets tkNull, at the terminating NUL; CR and LF are space tokens, not the end.
    return TokenKind == tkNull;
}

AnsiString TSynHTMLSyn::GetToken() const {
    // The token runs from where Next began to where the procedure stopped.
    return AnsiString(LinePtr + TokenPos, ScanPos - TokenPos);
}

Integer TSynHTMLSyn::GetTokenPos() const {
    return TokenPos;
}

Integer TSynHTMLSyn::GetTokenKind() const {
    return TokenKind;
}

TSynHTMLSyn::TtkTokenKind TSynHTMLSyn::GetTokenID() const {
    return TokenKind;
}

TSynRangeValue TSynHTMLSyn::GetRange() const {
    return Range;
}

void TSynHTMLSyn::SetRange(TSynRangeValue Value) {
    // Only the low byte is kept: a value of 0x105 restores state 5.
    Range = static_cast<TRangeState>(Value & 0xFF);
}

void TSynHTMLSyn::ResetRange() {
    Range = rsText;
}

// ---- Token procedures ----------------------------------------------------------

void TSynHTMLSyn::NullProc() {
    TokenKind = tkNull;
}

// A tab always starts a space token of its own.
void TSynHTMLSyn::SpaceProc() {
    // The first character is taken whatever it is, and the loop stops at a tab. So "\t\t" makes
    // two tokens, and "  \t" makes "  " and then "\t".
    ++ScanPos;
    TokenKind = tkSpace;
    for (char c = current(); code(c) <= 32 && c != '\0' && c != '\t' && c != '\n' && c != '\r'; c = current())
        ++ScanPos;
}

void TSynHTMLSyn::LFProc() {
    TokenKind = tkSpace;
    ++ScanPos;
}

void TSynHTMLSyn::CRProc() {
    TokenKind = tkSpace;
    ++ScanPos;
    if (current() == '\n') ++ScanPos;
}

void TSynHTMLSyn::BraceOpenProc() {
    ++ScanPos;
    // "<!--" is taken whole as the start of a comment; CommentProc scans the body on later calls.
    if (current() == '!' && following() == '-' && charAt(ScanPos + 2) == '-') {
        Range = rsComment;
        TokenKind = tkComment;
        ScanPos += 3;
    } else {
        // rsKey makes IdentProc classify the next word as a tag name.
        Range = rsKey;
        TokenKind = tkSymbol;
    }
}

void TSynHTMLSyn::BraceCloseProc() {
    // ">" ends the tag from whatever range dispatched it; in text TextProc keeps it in the text
    // run.
    Range = rsText;
    TokenKind = tkSymbol;
    ++ScanPos;
}

void TSynHTMLSyn::EqualProc() {
    // The next token is a value: StringProc for a quote, IdentProc otherwise.
    Range = rsValue;
    TokenKind = tkSymbol;
    ++ScanPos;
}

void TSynHTMLSyn::IdentProc() {
    switch (Range) {
    case rsKey:
        // The name may be empty when the character cannot start one.
        Range = rsParam;
        TokenKind = IdentKind(LinePtr + ScanPos);
        ScanPos += IdentLen;
        break;
    case rsValue:
        Range = rsParam;
        TokenKind = tkValue;
        // An unquoted value runs to a blank or ">". For example, "width=100>" gives "100" as the
        // value and ">" as a symbol.
        do
            ++ScanPos;
        while (!isBelow33(current()) && current() != '>');
        break;
    default:
        TokenKind = tkIdentifier;
        // An attribute name also stops at a quote and at "=". The do-while always takes at least
        // one character.
        do
            ++ScanPos;
        while (!isBelow33(current()) && current() != '"' && current() != '=' && current() != '>');
    }
}

void TSynHTMLSyn::StringProc() {
    char quote;
    switch (Range) {
    case rsQuoteValue:
        quote = '\'';
        break;
    case rsDoubleQuoteValue:
        quote = '"';
        break;
    case rsValue:
        // The opening quote picks the state that remembers which quote closes the value.
        quote = current();
        Range = quote == '"' ? rsDoubleQuoteValue : rsQuoteValue;
        ++ScanPos;
        break;
    default:
        // A quote outside a value, such as after an attribute name, is scanned as an identifier.
        IdentProc();
        return;
    }
    TokenKind = tkValue;
    // An unclosed value keeps its quote state and goes on on the next line.
    while (!isLineEnd(current())) {
        if (current() == quote) {
            ++ScanPos;
            Range = rsParam;
            return;
        }
        ++ScanPos;
    }
}

void TSynHTMLSyn::CommentProc() {
    TokenKind = tkComment;
    // An empty rest of a line in a comment gives the end-of-line or line-break token, and the
    // range stays rsComment.
    if (isLineEnd(current())) {
        dispatchCurrent();
        return;
    }
    while (!isLineEnd(current())) {
        // The dashes must be on this line; the opener's dashes count too.
        if (current() == '>' && ScanPos >= 2 && charAt(ScanPos - 1) == '-' && charAt(ScanPos - 2) == '-') {
            Range = rsText;
            ++ScanPos;
            return;
        }
        ++ScanPos;
    }
}

void TSynHTMLSyn::TextProc() {
    // Control characters, tab included, and "<" are dispatched instead: a tab becomes a space
    // token and "<" opens a tag.
    if (code(current()) < 32 || current() == '<') {
        dispatchCurrent();
        return;
    }
    TokenKind = tkText;
    for (;;) {
        while (code(current()) >= 32 && current() != '&' && current() != '<')
            ++ScanPos;
        if (current() != '&') return;
        // A numeric reference is split off only if ";" follows its digits. Otherwise, as with
        // "&#12 x", the text token ends after "12" and the next text token goes on from " x".
        if (following() == '#') {
            AndCode = -1;
            const Integer ampersand = ScanPos;
            ScanPos += 2;
            skipReferenceDigits();
            if (current() == ';') {
                // Moved back to "&" so the text token ends before the reference, and AmpersandProc
                // rescans it.
                ScanPos = ampersand;
                Range = rsAmpersand;
            }
            return;
        }
        const Integer found = findReferenceAt(ScanPos);
        if (found >= 0) {
            AndCode = found;
            Range = rsAmpersand;
            return;
        }
        // An "&" that starts no known reference stays in the text run.
        ++ScanPos;
    }
}

void TSynHTMLSyn::AmpersandProc() {
    switch (Range) {
    case rsAmpersand:
        // AndCode came from TextProc's match and is checked again before the reference is taken.
        if (AndCode >= 0 && AndCode < EntityCount && referenceAt(ScanPos, AndCode)) {
            TokenKind = tkAmpersand;
            ScanPos += entities()[AndCode].Length;
        } else if (following() == '#') {
            ScanPos += 2;
            skipReferenceDigits();
            // For example, "&#169;" becomes one ampersand token of six characters.
            if (current() == ';') {
                ++ScanPos;
                TokenKind = tkAmpersand;
            } else {
                TokenKind = tkText;
            }
        } else {
            // Not prepared by the text scan (only a caller setting this range
            // mid-line gets here): the "&" alone is text.
            ++ScanPos;
            TokenKind = tkText;
        }
        AndCode = -1;
        Range = rsText;
        break;
    case rsKey:
        // "<&" gives no tag: the "&" is text and the tag state is dropped.
        ++ScanPos;
        Range = rsText;
        TokenKind = tkText;
        break;
    default:
        // In a parameter or a value, "&" is part of the name or the value.
        IdentProc();
    }
}
