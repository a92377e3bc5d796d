// The registry's keys and values in memory: names matched without regard to case, and key
// paths checked against the registry's limits.
#include "RegistryTree.h"
#include "platform/wide.h"

#include <algorithm>

using namespace Platform;

namespace {

// Holds each key as a node that owns its subkeys and values in the order they were added, with
// hash indexes beside those lists for lookup by name. A raw path goes through JoinKeyPath first;
// the depth count and the walk from a root both rely on its single backslashes. Find and
// FindOrCreate take that joined path one name at a time and check no length or depth themselves,
// which is the work of IsValidKeyPath. Lists and indexes describe the same entries, so whatever
// changes one must change the other.
constexpr const char16_t* RootNames[]
    = { u"HKEY_CLASSES_ROOT", u"HKEY_CURRENT_USER", u"HKEY_LOCAL_MACHINE", u"HKEY_USERS" };

std::u16string Folded(std::u16string_view name)
{
    std::u16string folded(name);
    for (char16_t& c : folded)
        c = FoldCase(c);
    return folded;
}

} // namespace

namespace Platform {

bool HasControlCharacter(std::u16string_view name)
{
    return std::any_of(name.begin(), name.end(), [](char16_t c) { return c < 0x20; });
}

bool SameName(std::u16string_view a, std::u16string_view b)
{
    // Folding maps one unit to one unit, so names of different lengths can't match; the check also
    // keeps b[i] in range.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    return true;
}

std::u16string JoinKeyPath(std::u16string_view path)
{
    // Most paths come joined already: no name of theirs is empty.
    bool joinedAlready = !path.starts_with(u'\\') && !path.ends_with(u'\\');
    for (std::size_t i = 1; joinedAlready && i < path.size(); ++i)
        joinedAlready = path[i] != u'\\' || path[i - 1] != u'\\';
    if (joinedAlready)
        return std::u16string(path);
    std::u16string joined;
    joined.reserve(path.size());
    // For "\A\\B\" the empty stretches at 0, 3 and past the end add nothing, and the result is
    // "A\B". Without a further backslash, find gives npos, which min turns into the path's size.
    for (std::size_t start = 0; start < path.size();) {
        std::size_t end = std::min(path.find(u'\\', start), path.size());
        if (end > start) {
            if (!joined.empty())
                joined += u'\\';
            joined += path.substr(start, end - start);
        }
        start = end + 1;
    }
    return joined;
}

bool KeyNames::Next(std::u16string_view& name)
{
    if (Rest.empty())
        return false;
    std::size_t end = std::min(Rest.find(u'\\'), Rest.size());
    name = Rest.substr(0, end);
    // The last name has no backslash after it, so end + 1 would pass the end of Rest, which
    // remove_prefix doesn't allow.
    Rest.remove_prefix(std::min(end + 1, Rest.size()));
    return true;
}

std::size_t KeyDepth(std::u16string_view path)
{
    // An empty path is the root itself, at depth 0; "A\B" has one backslash and depth 2.
    return path.empty() ? 0 : static_cast<std::size_t>(std::count(path.begin(), path.end(), u'\\')) + 1;
}

bool IsValidKeyPath(std::u16string_view path)
{
    KeyNames names(path);
    for (std::u16string_view name; names.Next(name);) {
        if (name.size() > MaxKeyNameLength)
            return false;
    }
    return KeyDepth(path) <= MaxKeyDepth;
}

bool IsValidValueName(std::u16string_view name)
{
    return name.size() <= MaxValueNameLength && !HasControlCharacter(name);
}

// Folds just as SameName does: names that compare equal must hash alike, or the index would miss
// them.
std::size_t RegistryNode::FoldedHash::operator()(std::u16string_view name) const
{
    std::size_t hash = 14695981039346656037u;
    for (char16_t c : name)
        hash = (hash ^ FoldCase(c)) * 1099511628211u;
    return hash;
}

bool RegistryNode::FoldedEqual::operator()(std::u16string_view a, std::u16string_view b) const
{
    return SameName(a, b);
}

RegistryNode* RegistryNode::FindChild(std::u16string_view name) const
{
    // Most keys have a few subkeys: comparing their names is quicker than hashing the name
    // and dividing by the index's bucket count.
    constexpr std::size_t FewChildren = 8;
    if (Children.size() <= FewChildren) {
        auto child
            = std::find_if(Children.begin(), Children.end(), [&](const auto& c) { return SameName(c->Name, name); });
        return child == Children.end() ? nullptr : child->get();
    }
    auto found = ChildIndex.find(name);
    return found == ChildIndex.end() ? nullptr : found->second;
}

RegistryNode& RegistryNode::FindOrAddChild(std::u16string_view name)
{
    if (RegistryNode* child = FindChild(name))
        return *child;
    Children.push_back(std::make_unique<RegistryNode>(std::u16string(name)));
    RegistryNode* child = Children.back().get();
    // The key is a view of the child's own Name, not of the argument, whose text may be gone after
    // the call.
    ChildIndex.emplace(child->Name, child);
    return *child;
}

bool RegistryNode::RemoveChild(std::u16string_view name)
{
    auto found = ChildIndex.find(name);
    if (found == ChildIndex.end())
        return false;
    RegistryNode* child = found->second;
    // The index entry goes first, since its key points into the child that the next line destroys
    // along with its whole subtree.
    ChildIndex.erase(found);
    Children.erase(std::find_if(Children.begin(), Children.end(), [&](const auto& c) { return c.get() == child; }));
    return true;
}

const RegistryData* RegistryNode::FindValue(std::u16string_view name) const
{
    auto found = ValueIndex.find(Folded(name));
    if (found == ValueIndex.end() || Values[found->second].Line != RegistryLine::Value)
        return nullptr;
    return &Values[found->second];
}

void RegistryNode::SetValue(RegistryData data)
{
    // Values.size() is the position the new entry is about to take. For a name already there, the
    // entry keeps its place and first spelling: "Foo" and then "FOO" leave one value, "Foo", with
    // the new data.
    auto [slot, added] = ValueIndex.try_emplace(Folded(data.Name), Values.size());
    if (added) {
        Values.push_back(std::move(data));
        return;
    }
    RegistryData& value = Values[slot->second];
    value.Type = data.Type;
    value.Bytes = std::move(data.Bytes);
    value.Line = data.Line;
    value.Text = std::move(data.Text);
}

void RegistryNode::AddComment(std::string line)
{
    RegistryData comment;
    comment.Line = RegistryLine::Comment;
    comment.Text = std::move(line);
    // Comments share the list with values but get no index entry, so no lookup by name finds them.
    Values.push_back(std::move(comment));
}

RegistryTree::RegistryTree()
{
    for (const char16_t* name : RootNames)
        Roots.push_back(std::make_unique<RegistryNode>(name));
}

RegistryNode* RegistryTree::Root(std::u16string_view rootName) const
{
    for (const auto& root : Roots)
        if (SameName(root->Name, rootName))
            return root.get();
    return nullptr;
}

RegistryNode* RegistryTree::Find(std::u16string_view rootName, std::u16string_view path) const
{
    RegistryNode* node = Root(rootName);
    KeyNames names(path);
    // An unknown root or a missing key ends the walk with null; an empty path gives the root.
    for (std::u16string_view name; node && names.Next(name);)
        node = node->FindChild(name);
    return node;
}

RegistryNode* RegistryTree::FindOrCreate(std::u16string_view rootName, std::u16string_view path)
{
    RegistryNode* node = Root(rootName);
    KeyNames names(path);
    for (std::u16string_view name; node && names.Next(name);)
        node = &node->FindOrAddChild(name);
    return node;
}

} // namespace Platform
