#include "script/Checker.h"

#include <algorithm>

#include "common/Bytes.h"
#include "common/FileNames.h"
#include "common/Text.h"
#include "media/bgmusic.h"
#include "media/panoramas.h"
#include "runtime/Functionform.h"
#include "runtime/camerr.h"
#include "script/Commands.h"
#include "script/Expressions.h"
#include "script/MoveRoute.h"
#include "script/Prepare.h"
#include "script/ScriptUnit.h"
#include "world/GameData.h"

namespace rw {

// ---- the project's files ----------------------------------------------------------

ProjectFiles::ProjectFiles(std::string root) : root_(std::move(root)) {
    if (root_.empty() || root_.back() != '/') root_ += '/';
}

void ProjectFiles::Forget() {
    files_.clear();
    sounds_.reset();
    maps_.clear();
    soundsAsked_.clear();
    runTimeFolders_.clear();
}

std::vector<ProjectFiles::Named> ProjectFiles::NamedFiles() const {
    std::vector<Named> out;
    for (const auto& [key, found] : files_) {
        const std::string_view k = key;
        const size_t nul = k.find('\0');
        const std::string path = ResolveContentPath(root_, k.substr(0, nul), k.substr(nul + 1));
        if (path.size() > root_.size()) out.push_back({path.substr(root_.size()), found});
    }
    for (const std::string& name : soundsAsked_)
        out.push_back({"sound/" + Cp1250ToUtf8(name), HasSound(name)});
    std::sort(out.begin(), out.end(), [](const Named& a, const Named& b) { return a.path < b.path; });
    out.erase(std::unique(out.begin(), out.end(), [](const Named& a, const Named& b) { return a.path == b.path; }),
              out.end());
    return out;
}

void ProjectFiles::NoteRunTimeName(std::string_view folder) const { runTimeFolders_.emplace(folder); }

std::vector<std::string> ProjectFiles::RunTimeFolders() const {
    return {runTimeFolders_.begin(), runTimeFolders_.end()};
}

bool ProjectFiles::HasFile(std::string_view folder, std::string_view name) const {
    std::string key;
    key.reserve(folder.size() + name.size() + 1);
    key.append(folder).push_back('\0');
    key.append(name);
    if (auto it = files_.find(key); it != files_.end()) return it->second;
    const std::string path = ResolveContentPath(root_, folder, name);
    const bool found = !path.empty() && FileExists(path);
    files_.emplace(std::move(key), found);
    return found;
}

bool ProjectFiles::HasSound(std::string_view name) const {
    soundsAsked_.emplace(name);
    if (!sounds_) {
        // The music object loads the sounds; without an output it only
        // records them, which is all that is asked here.
        TBgzene music(nullptr, root_);
        sounds_.emplace();
        for (const TBgzene::Sound& s : music.sounds) sounds_->push_back(s.name);
    }
    return std::find(sounds_->begin(), sounds_->end(), name) != sounds_->end();
}

std::string ProjectFiles::TeleportMapName(std::string_view arg) const {
    const MapRef ref = Tfunctions::ScriptMapRef(std::string(arg));
    return ref.folder + ref.file;
}

const MapShape* ProjectFiles::TeleportMap(std::string_view arg) const {
    if (auto it = maps_.find(arg); it != maps_.end()) return it->second ? &*it->second : nullptr;
    std::optional<MapShape> shape;
    // The map loader's path: "maps/" and the folders, kept inside "maps/".
    const MapRef ref = Tfunctions::ScriptMapRef(std::string(arg));
    const std::string path = ResolveContentPath(root_, "maps/", ref.folder.substr(5) + ref.file);
    std::vector<uint8_t> bytes;
    MapData map;
    if (!path.empty() && ReadFileBytes(path, bytes) && ParseMap(bytes, map).ok)
        shape = MapShape{map.grid.zCount(), map.grid.xCount(), map.grid.yCount(), map.grid.repeating()};
    auto [it, added] = maps_.emplace(std::string(arg), shape);
    return it->second ? &*it->second : nullptr;
}

// ---- the checker ------------------------------------------------------------------

namespace {

constexpr std::string_view kNoSuchFileUtf8 = "Nincs ilyen fájl: ";

}  // namespace

std::string MissingFileText(std::string_view file) { return Hu(kNoSuchFileUtf8) + std::string(file); }

std::string MissingFile(const ScriptFinding& finding) {
    const std::string prefix = Hu(kNoSuchFileUtf8);
    return finding.text.rfind(prefix, 0) == 0 ? finding.text.substr(prefix.size()) : std::string();
}

namespace {

// A text the game reads as written: no query can change it at run time.
// Every parameterised query has a "(", and «this» is replaced anywhere.
bool Fixed(std::string_view t) {
    return t.find('(') == std::string_view::npos && FindNoCase(t, "this") == std::string_view::npos;
}

const std::vector<QueryForm>& Forms() {
    static const std::vector<QueryForm> forms = QueryForms();
    return forms;
}

class Checker {
public:
    Checker(std::string_view text, const ScriptContext& ctx) : text_(text), ctx_(ctx) {
        if (ctx.events) {
            // The game reads the events from the map file, which keeps the
            // first characters of a name only: a script box sees the events
            // of the editor, whose names may still be longer.
            hasEvents_ = true;
            events_.reserve(ctx.events->size());
            for (size_t i = 0; i < ctx.events->size(); ++i)
                events_.push_back({std::string_view((*ctx.events)[i].name).substr(0, kStoredEventNameSize)});
        }
        spans_ = SplitStatementSpans(text);
        list_ = BuildStatementList(text);
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n') lineStarts_.push_back(i + 1);
    }

    std::vector<ScriptFinding> Run() {
        for (size_t i = 0; i < list_.prepared.size(); ++i) {
            at_ = i;
            const size_t open = StatementText().find('[');
            cursor_ = open == std::string_view::npos ? 0 : open + 1;
            Statement(list_.prepared[i], list_.remainders[i]);
        }
        return std::move(out_);
    }

private:
    // ---- findings
    std::string_view StatementText() const {
        const StatementSpan& s = spans_[at_];
        return text_.substr(s.begin, s.end - s.begin);
    }

    // A finding of the current statement, placed at `needle` in it (at its
    // start when the needle is not found). `statement` overrides the number
    // the game's report gives.
    void Add(std::string_view needle, std::string text, int statement = 0) {
        const StatementSpan& s = spans_[at_];
        size_t pos = s.begin;
        if (!needle.empty()) {
            // Findings of one statement mostly come left to right: look after
            // the previous one first (after the "[" for the first), then from
            // the statement's start.
            const std::string_view st = StatementText();
            size_t p = FindNoCase(st, needle, std::min(cursor_, st.size()));
            if (p == std::string_view::npos) p = FindNoCase(st, needle);
            if (p != std::string_view::npos) {
                pos += p;
                cursor_ = p + needle.size();
            }
        }
        ScriptFinding f;
        auto line = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), pos);
        f.line = int(line - lineStarts_.begin()) + 1;
        const size_t lineStart = line == lineStarts_.begin() ? 0 : *(line - 1);
        f.column = int(pos - lineStart) + 1;
        f.statement = statement ? statement : int(at_) + 1;
        f.text = std::move(text);
        for (const ScriptFinding& g : out_)
            if (g.statement == f.statement && g.text == f.text) return;
        out_.push_back(std::move(f));
    }
    void Add(std::string_view needle, const char* utf8, std::string_view detail) {
        Add(needle, Hu(utf8) + std::string(detail));
    }

    // ---- what the game looks up

    // The queries of a text the statement expands (`groups` of them).
    void Queries(std::string_view t, unsigned groups = QueryAll) {
        if (t.find('(') == std::string_view::npos) return;
        for (const QueryForm& f : Forms()) {
            if (!(groups & f.group)) continue;
            for (size_t at = t.find(f.prefix); at != std::string_view::npos; at = t.find(f.prefix, at + 1)) {
                const size_t argStart = at + f.prefix.size();
                const size_t close = t.find(')', argStart);
                if (close == std::string_view::npos) {
                    Add(t.substr(at), f.errorUtf8, t.substr(argStart));
                    break;
                }
                const std::string_view arg = t.substr(argStart, close - argStart);
                if (!Fixed(arg) || QueryFinds(f.group, arg)) continue;
                Add(t.substr(at, close + 1 - at), f.errorUtf8, arg);
            }
        }
    }

    bool QueryFinds(unsigned group, std::string_view arg) const {
        const GameDatabase* db = ctx_.db;
        switch (group) {
        case QueryVar: return !db || QueryVariable(*db, arg) >= 0;
        case QueryHeroIds:
        case QueryHeroTexts: return !db || QueryHero(*db, arg) >= 0;
        case QueryEventXyz:
        case QueryEventIds:
        case QueryEventName: return !hasEvents_ || QueryEvent(events_, arg) >= 0;
        case QueryPicture: return QueryPictureNumber(arg) >= 0;
        case QueryItems: return !db || QueryItem(*db, arg) >= 0;
        default: return true;
        }
    }

    // A bracket argument resolved as a switch, a variable or an event
    // (expanded, then ResolveId, then the range). False when the game
    // reports it, which ends the statement.
    bool Id(const std::string& arg, IdKind kind) {
        Queries(arg);
        if (!Fixed(arg)) return true;
        if (kind == IdKind::Event ? !hasEvents_ : !ctx_.db) return true;
        const std::string t = Trim(arg);
        const IdText read = ReadIdText(ctx_.db, events_, t, kind);
        bool ok = read.how != IdText::None;
        if (read.how == IdText::Number) {
            const int count = kind == IdKind::Event ? int(events_.size())
                            : kind == IdKind::Variable ? kVariableCount : kSwitchCount;
            ok = read.value >= 0 && read.value < count;
        }
        if (!ok) Add(t, IdErrorUtf8(kind), t);
        return ok;
    }

    // A hero named by an (expanded, trimmed) text.
    void Hero(const std::string& text) {
        Queries(text);
        if (!Fixed(text) || !ctx_.db) return;
        const std::string t = Trim(text);
        if (Tkameraform::ResolveHero(*ctx_.db, t) == 0) Add(t, "Hibás hős azonosító: ", t);
    }

    // A file of `folder` named by a text the statement expands (`expanded`)
    // or reads as written.
    void File(std::string_view folder, std::string_view name, bool expanded = true) {
        if (!ctx_.files || name.empty()) return;
        if (expanded && !Fixed(name)) {
            ctx_.files->NoteRunTimeName(folder);
            return;
        }
        if (!ctx_.files->HasFile(folder, name)) Missing(name, std::string(folder) + std::string(name));
    }

    // A named file that is not there.
    void Missing(std::string_view needle, const std::string& file) {
        Add(needle, MissingFileText(file));
    }

    // A picture number of a picture statement.
    bool PictureNumber(const std::string& arg) {
        Queries(arg);
        if (!Fixed(arg)) return true;
        const std::string t = Trim(arg);
        auto n = ReadNumber(t);
        if (n && *n >= 1 && *n <= kPictureCount) return true;
        Add(t, "Nincs ilyen kép azonosító: ", t);
        return false;
    }

    // «if» and «else» whose skip runs past the last statement: the game
    // reports it one statement past the end.
    // Each unclosed one costs a walk to the end of the script, so after
    // kMaxUnclosed of them the rest are not looked for: a pasted page of
    // thousands of bare «if» stays a keystroke's work.
    void Closing(bool fromFalseCondition) {
        if (unclosed_ >= kMaxUnclosed) return;
        if (SkipEnd(list_.remainders, int(at_), fromFalseCondition) >= 0) return;
        ++unclosed_;
        Add({}, Hu("Hiányzó elágazás lezárás!"), int(list_.remainders.size()) + 1);
    }

    // The "," of «play_music[», «fade_music[» and «play_sound[»: without it
    // the name (or volume) is empty and the statement does nothing useful.
    // Empty brackets («play_music[]» stops the music) need none.
    bool Comma() {
        const std::string_view st = StatementText();
        if (st.find(',') != std::string_view::npos) return true;
        const size_t open = st.find('[');
        if (open == std::string_view::npos || TrimView(st.substr(open + 1, st.find(']') - open - 1)).empty())
            return false;
        Add({}, Hu("Hiányzó vessző: ") + std::string(StatementText()));
        return false;
    }

    // ---- statements

    void Route(const std::string& route) {
        Queries(route);
        MoveParseState st;
        std::string_view rest = route;
        std::string gotoStart;
        for (;;) {
            const size_t p = rest.find(',');
            const std::string_view raw = rest.substr(0, p);
            MovePiece piece = ClassifyMovePiece(raw, st);
            switch (piece.kind) {
            case MovePiece::Bad:
                if (Fixed(piece.written)) Add(piece.written, "Hibás move event parancs: ", piece.written);
                break;
            case MovePiece::FaceEvent:
                if (hasEvents_ && Fixed(piece.text)) {
                    const int32_t n = ReadNumber(piece.text).value_or(-1);
                    if (n < 0 || size_t(n) >= events_.size())
                        Add(piece.written, "Event mozgatás hiba: nem létezik ilyen event: #id ", piece.text);
                }
                break;
            case MovePiece::GotoPart:
                if (piece.part == 0) gotoStart = piece.written;
                if (Fixed(piece.text) && !ReadNumber(piece.text)) {
                    Add(piece.written, "Hibás move event parancs: ", piece.written);
                    st.gotoStage = 0;
                }
                break;
            default:
                break;
            }
            if (p == std::string_view::npos) break;
            rest.remove_prefix(p + 1);
        }
        // A goto without its y or z adds nothing, silently.
        if (st.gotoStage != 0) Add(gotoStart, "Befejezetlen goto: ", gotoStart);
    }

    void Teleport(const std::string& arg, const std::string& rest) {
        Queries(arg);
        Queries(rest);
        if (!Fixed(rest)) return;
        const std::string where = Trim(rest);
        auto parts = ReadCommaList(where, 4);
        auto x = ReadNumber(parts[0]), y = ReadNumber(parts[1]), z = ReadNumber(parts[2]);
        if (!x || !y || !z) {
            // The statement then does nothing, and says nothing.
            Add(where, "Hibás teleport cél: ", where);
            return;
        }
        if (!ctx_.files || !Fixed(arg)) return;
        const std::string map = Trim(arg);
        const std::string name = ctx_.files->TeleportMapName(map);
        const MapShape* shape = ctx_.files->TeleportMap(map);
        if (!shape) {
            if (ctx_.files->HasFile("maps/", name.substr(5))) Add(map, Hu("Hibás térképfájl: ") + name);
            else Missing(map, name);
            return;
        }
        // Levels never wrap; columns and rows wrap on a repeating map.
        const bool inside = *z >= 0 && *z < shape->zCount &&
                            (shape->repeating || (*x >= 0 && *x < shape->xCount && *y >= 0 && *y < shape->yCount));
        if (!inside) Add(where, Hu("A teleport célja kívül esik a térképen: ") + name + " " + where);
    }

    void Statement(const scriptTp& tp, const std::string& rem) {
        const GameDatabase* db = ctx_.db;
        switch (tp.code) {
        case CodeEmpty:
        case CodeBeginEndif:
            return;
        case CodeElse:
            Closing(false);
            return;
        case CodeMsg: {
            Queries(rem);
            constexpr std::string_view kFace = "setface(";
            for (size_t at = rem.find(kFace); at != std::string::npos; at = rem.find(kFace, at + 1)) {
                const size_t close = rem.find(')', at);
                if (close == std::string::npos) break;
                const std::string_view inner = std::string_view(rem).substr(at + kFace.size(), close - at - kFace.size());
                const size_t comma = inner.find(',');
                if (comma != std::string_view::npos) File("faceset/", TrimView(inner.substr(0, comma)));
            }
            return;
        }
        case CodeSwitchOn:
        case CodeSwitchOff:
        case CodeSwitchToggle:
            Queries(rem);
            Id(tp.arg, IdKind::Switch);
            return;
        case CodeIfSwitchOn:
        case CodeIfSwitchOff:
            Queries(rem);
            Id(tp.arg, IdKind::Switch);
            Closing(true);
            return;
        case CodeVarAdd:
        case CodeVarSub:
        case CodeVarMul:
        case CodeVarDiv:
        case CodeVarMod:
        case CodeVarSet: {
            const std::string value = VariableValueText(rem);
            Queries(value);
            if (!Id(tp.arg, IdKind::Variable)) return;
            if (Fixed(value) && !VariableStatementValue(tp.code, Trim(value))) Add({}, Hu("Hibás kód: ") + rem);
            return;
        }
        case CodeIfLessEq:
        case CodeIfLess:
        case CodeIfGreaterEq:
        case CodeIfGreater:
        case CodeIfEqual: {
            std::string left, right;
            bool reads = ComparisonOperands(tp.code, rem, left, right);
            if (reads) {
                Queries(left);
                Queries(right);
                reads = (!Fixed(left) || ReadNumber(Trim(left))) && (!Fixed(right) || ReadNumber(Trim(right)));
            }
            if (!reads) Add({}, Hu("Hibás kód: ") + rem);
            Closing(true);
            return;
        }
        case CodeMoveEvent:
            if (Id(tp.arg, IdKind::Event)) Route(rem);
            return;
        case CodePlayMusic:
            Queries(tp.arg);
            Queries(rem);
            if (Comma()) File("music/", Trim(tp.arg));
            return;
        case CodeFadeMusic:
            Comma();
            return;
        case CodePanorama:
            // Not expanded; the sky box loader trims the names, and an empty
            // one is a black picture.
            for (const std::string& name : SplitPanoramaNames(rem)) File("panorama/", Trim(name), false);
            return;
        case CodeSetupHero:
        case CodeSetHero:
        case CodeSetHeroId:
            if (tp.code == CodeSetHeroId && TrimView(rem).empty()) return;
            if (Id(tp.arg, IdKind::Event)) Hero(rem);
            return;
        case CodeCopyEventProp:
        case CodeCopyEventLight:
            if (Id(tp.arg, IdKind::Event)) Id(rem, IdKind::Event);
            return;
        case CodeClearMoves:
        case CodeHide:
        case CodeShow:
        case CodeErase:
            Id(tp.arg, IdKind::Event);
            return;
        case CodeSetEventPlace:
        case CodeCarryEvent:
            if (Id(tp.arg, IdKind::Event)) Queries(rem);
            return;
        case CodeCameraPosition:
        case CodeCameraLookPosition:
        case CodeScreenTone:
            Queries(tp.arg);
            return;
        case CodePartyAdd:
        case CodePartyRemove:
            Hero(tp.arg);
            return;
        case CodeAddItem: {
            Queries(tp.arg);
            if (Fixed(tp.arg) && db) {
                const std::string item = Trim(tp.arg);
                if (AddItemNumber(*db, item) == 0) {
                    Add(item, "Hibás tárgy azonosító: ", item);
                    return;
                }
            }
            Queries(rem);
            if (Fixed(rem) && !ReadNumber(Trim(rem))) Add(Trim(rem), "Hibás tárgy mennyiség: ", Trim(rem));
            return;
        }
        case CodeTeleport:
            Teleport(tp.arg, rem);
            return;
        case CodeShowPicture:
            Queries(rem);
            if (!PictureNumber(tp.arg)) return;
            if (Fixed(rem)) File("picture/", ReadCommaList(Trim(rem), 8)[0]);
            else if (ctx_.files) ctx_.files->NoteRunTimeName("picture/");
            return;
        case CodeMovePicture:
        case CodeRotatePicture:
            Queries(rem);
            PictureNumber(tp.arg);
            return;
        case CodePlaySound:
            Queries(tp.arg);
            Queries(rem);
            if (!Comma() || !ctx_.files) return;
            if (!Fixed(tp.arg)) {
                ctx_.files->NoteRunTimeName("sound/");
            } else if (const std::string name = Trim(tp.arg); !ctx_.files->HasSound(name)) {
                Missing(name, "sound/" + name);
            }
            return;
        case CodeCameraMode:
        case CodeFixControls:
        case CodeUnfixControls:
        case CodeWait:
        case CodeExitMenu:
        case CodeEnterMenu:
        case CodeEnableMenu:
        case CodeDisableMenu:
        case CodeMsgboxBg:
        case CodeMsgboxPosition:
        case CodeCameraTeleport:
        case CodeFadeout:
        case CodeFadein:
        case CodeFlashout:
        case CodeFlashin:
        case CodeRunSetup:
        case CodeSaveGame:
        case CodeLoadGame:
        case CodeStopSounds:
        case CodeTitlescreen:
            return;
        default:
            // What preparation does not recognise is reported when reached.
            Add({}, Hu("Hibás kód: ") + rem);
            return;
        }
    }

    std::string_view text_;
    const ScriptContext& ctx_;
    struct Named {
        std::string_view name;
    };
    bool hasEvents_ = false;
    std::vector<Named> events_;  // the names as the game will know them
    std::vector<StatementSpan> spans_;
    StatementList list_;
    std::vector<size_t> lineStarts_;
    size_t at_ = 0;       // the statement being checked
    size_t cursor_ = 0;   // where its next finding is looked for
    static constexpr int kMaxUnclosed = 20;
    int unclosed_ = 0;
    std::vector<ScriptFinding> out_;
};

}  // namespace

std::vector<ScriptFinding> CheckScript(std::string_view text, const ScriptContext& context) {
    return Checker(text, context).Run();
}

}  // namespace rw
