/*
 * Turns record field lists into JSON text and back. On the writing side, JsonFieldOut keeps a
 * stack of levels, one per open group: scalars and texts become members of the top object or items
 * of the top array, and endGroup folds the finished level into its parent as object or array text.
 * On the reading side, JsonFieldIn keeps a matching stack, each level reading from the record's
 * reader, its own group reader or an array cursor. Short strings and reserved bytes are deferred
 * as closures, then run together when the level closes, so each object's "unused" member is read
 * once after all its fields.
 */
#include "world/RecordJson.h"

#include <algorithm>

#include "common/Json.h"

namespace rw {

// A string is matched against the names and gives its index, so with names {"a","b"} the text "b"
// gives 1. An unknown name fails with the list of allowed names. Any other node is read as an
// integer checked to 0..255.
uint8_t JsonNamedByte(const JsonDocument& d, uint32_t node, const std::string& path, const char* const* names,
                      size_t count) {
    const JsonNode& n = d.node(node);
    if (n.type == JsonType::String) {
        std::string_view s = d.str(n);
        for (size_t i = 0; i < count; ++i)
            if (s == names[i]) return uint8_t(i);
        std::string list;
        for (size_t i = 0; i < count; ++i) list += (i ? ", " : "") + std::string(names[i]);
        JsonFail(path, "ismeretlen név: \"" + std::string(s) + "\" (lehet: " + list + " vagy egy szám 0 .. 255)");
    }
    return uint8_t(JsonInt(d, node, path, 0, 255));
}

// ---- writing ---------------------------------------------------------------------

void JsonFieldOut::add(const JsonName& n, std::string value) {
    Level& l = top();
    l.members.push_back(Member{n.order, l.members.size(), n.key, std::move(value)});
}

// Inside an array every element is kept, zero included, so positions stay fixed; nonZero only
// decides whether the array is written at all.
void JsonFieldOut::scalar(int64_t v, const JsonName& n) {
    Level& l = top();
    if (l.name.kind == JsonName::Array) {
        l.items.push_back(std::to_string(v));
        l.nonZero = l.nonZero || v != 0;
        return;
    }
    // Keyless fields, and zero values not marked always, are left out; reading an absent member
    // gives zero again.
    if (!n.key || (v == 0 && !n.always)) return;
    switch (n.kind) {
        case JsonName::Flag:
            // A flag of 1 is written as true; any other value stays a number (2 gives "2"), so no
            // value is lost.
            add(n, v == 1 ? "true" : std::to_string(v));
            return;
        case JsonName::Named:
            // An out-of-range value for a named field falls through and is written as a plain
            // number.
            if (v >= 0 && v < n.nameCount) {
                JsonWriter j;
                j.value(n.names[v]);
                add(n, j.str());
                return;
            }
            break;
        default: break;
    }
    add(n, std::to_string(v));
}

void JsonFieldOut::text(const std::string& cp, const JsonName& n) {
    if (cp.empty() && !n.always) return;
    JsonWriter j;
    j.value(Cp1250ToJsonText(cp));
    add(n, j.str());
}

// Each group gets its own level; it always returns true, so the list goes on to run the group's
// fields.
bool JsonFieldOut::beginGroup(const JsonName& n) {
    stack_.emplace_back();
    top().name = n;
    return true;
}

void JsonFieldOut::endGroup() {
    // The level is moved out before the pop, because the pop destroys the element top() refers to.
    Level l = std::move(top());
    stack_.pop_back();
    if (l.name.kind == JsonName::Array) {
        // An array that is all zero, such as [0,0,0], is left out unless it is marked always.
        if (!l.nonZero && !l.name.always) return;
        std::string v = "[";
        for (size_t i = 0; i < l.items.size(); ++i) v += (i ? "," : "") + l.items[i];
        add(l.name, v + "]");
        return;
    }
    std::string m = Members(l);
    // An object with no members and no "unused" bytes is dropped in the same way.
    if (m.empty() && !l.name.always) return;
    add(l.name, "{" + m + "}");
}

std::vector<std::pair<std::string, std::string>> JsonFieldOut::List(const Level& l) {
    std::vector<const Member*> order;
    for (auto& m : l.members) order.push_back(&m);
    // The sort is stable, so members with equal order keep the order they were added in.
    std::stable_sort(order.begin(), order.end(), [](const Member* a, const Member* b) { return a->order < b->order; });
    std::vector<std::pair<std::string, std::string>> out;
    for (const Member* m : order) out.emplace_back(m->key, m->value);
    // Short-string bytes come before reserved bytes, and "unused" is always the last member.
    UnusedBytes u = l.strings;
    u.insert(u.end(), l.reserved.begin(), l.reserved.end());
    if (!u.empty()) {
        JsonWriter j;
        j.beginObject();
        for (auto& [k, v] : u) j.field(k, v);
        j.endObject();
        out.emplace_back("unused", j.str());
    }
    return out;
}

std::string JsonFieldOut::Members(const Level& l) {
    std::string out;
    for (auto& [key, value] : List(l)) {
        JsonWriter k;
        k.value(key);
        out += (out.empty() ? "" : ",") + k.str() + ":" + value;
    }
    return out;
}

// Only the front level is the record's own object; a group's members reach it once that group's
// endGroup has added them.
std::string JsonFieldOut::members() const { return Members(stack_.front()); }
std::vector<std::pair<std::string, std::string>> JsonFieldOut::list() const { return List(stack_.front()); }

// ---- reading ---------------------------------------------------------------------

JsonFieldIn::JsonFieldIn(JsonObjectReader& r) : d_(r.doc()) {
    // The base level reads through the record's reader as an object, so top-level scalars and
    // texts use it.
    stack_.emplace_back();
    top().outer = &r;
    top().name.kind = JsonName::Object;
}

int64_t JsonFieldIn::scalar(const JsonName& n, int64_t typeMin, int64_t typeMax) {
    Level& l = top();
    if (l.name.kind == JsonName::Array) {
        // When the array is absent, each of its elements reads as zero.
        if (l.array == JsonNode::kNone) return 0;
        const uint32_t e = l.next;
        l.next = d_.node(e).next;
        // The cursor moves on before the value is checked. The path carries the element index, and
        // the range is the intersection of the type's and the field's, so a u8 field given -5..300
        // is checked against 0..255.
        return JsonInt(d_, e, l.path + "[" + std::to_string(l.index++) + "]", std::max(typeMin, l.name.min),
                       std::min(typeMax, l.name.max));
    }
    JsonObjectReader* r = reader(l);
    // No reader means the group is absent, so the field reads as zero.
    if (!r) return 0;
    switch (n.kind) {
        case JsonName::Flag: return r->flag(n.key);
        case JsonName::Named: {
            const uint32_t node = r->take(n.key);
            // An absent named member gives zero.
            return node == JsonNode::kNone ? 0 : JsonNamedByte(d_, node, r->path(n.key), n.names, n.nameCount);
        }
        default: return r->integer(n.key, std::max(typeMin, n.min), std::min(typeMax, n.max));
    }
}

std::string JsonFieldIn::text(const JsonName& n, size_t maxChars) {
    JsonObjectReader* r = reader(top());
    return r ? r->text(n.key, maxChars) : std::string();
}

void JsonFieldIn::raw(uint8_t* p, size_t n, const JsonName& f) {
    // The bytes are zeroed now and filled from "unused" only when the level closes; without a
    // reader they stay zero.
    if (!f.key) return;
    std::fill(p, p + n, 0);
    Level& l = top();
    if (reader(l)) l.late.push_back([p, n, key = f.key](UnusedReader& u) { u.reserved(key, p, n); });
}

bool JsonFieldIn::beginGroup(const JsonName& n) {
    Level& parent = top();
    JsonObjectReader* pr = reader(parent);
    Level l;
    l.name = n;
    if (pr) {
        const uint32_t node = pr->take(n.key);
        // The path is built even when the member is absent, so error messages can name it.
        l.path = pr->path(n.key);
        if (node != JsonNode::kNone && n.kind == JsonName::Array) {
            JsonExpect(d_, node, JsonType::Array, l.path);
            const uint32_t count = d_.node(node).count;
            // An array whose element count differs from the field's size fails, naming the
            // expected and the given counts.
            if (count != n.size)
                JsonFail(l.path, std::string(n.shape) + " kell ide: " + std::to_string(n.size) + " szám, nem " +
                                     std::to_string(count));
            l.array = node;
            l.next = d_.node(node).first;
        } else if (node != JsonNode::kNone) {
            // An object group gets its own reader; an absent group has none, so all its fields
            // read as zero.
            l.own.emplace(d_, node, l.path);
        }
    }
    // A level is pushed even for an absent group, so the matching endGroup pops the right one.
    stack_.push_back(std::move(l));
    return true;
}

void JsonFieldIn::close(Level& l) {
    JsonObjectReader* r = reader(l);
    // An UnusedReader is made only when something was deferred.
    if (!r || l.late.empty()) return;
    UnusedReader u(*r);
    // The closures run in field order, each taking its own key from "unused".
    for (auto& f : l.late) f(u);
    u.finish();
}

void JsonFieldIn::endGroup() {
    Level& l = top();
    close(l);
    // The group's reader is finished only after "unused" has been read, so that member has been
    // consumed by then.
    if (l.own) l.own->finish();
    stack_.pop_back();
}

// Only "unused" is read here; the record's own reader is finished by its owner.
void JsonFieldIn::finish() { close(stack_.front()); }

}  // namespace rw
