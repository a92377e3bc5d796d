#include "RegistryTree.h"
#include "platform/wide.h"

#include <algorithm>

using namespace Platform;

namespace {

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
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    return true;
}

std::vector<std::u16string> SplitKeyPath(std::u16string_view path)
{
    std::vector<std::u16string> names;
    names.reserve(static_cast<std::size_t>(std::count(path.begin(), path.end(), u'\\')) + 1);
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(u'\\', start);
        if (end == std::u16string_view::npos)
            end = path.size();
        if (end > start)
            names.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

bool IsValidKeyPath(const std::vector<std::u16string>& path)
{
    return path.size() <= MaxKeyDepth && std::none_of(path.begin(), path.end(), [](const std::u16string& name) {
        return name.size() > MaxKeyNameLength;
    });
}

bool IsValidValueName(std::u16string_view name)
{
    return name.size() <= MaxValueNameLength && !HasControlCharacter(name);
}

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
    auto found = ChildIndex.find(name);
    return found == ChildIndex.end() ? nullptr : found->second;
}

RegistryNode& RegistryNode::FindOrAddChild(std::u16string_view name)
{
    if (RegistryNode* child = FindChild(name))
        return *child;
    Children.push_back(std::make_unique<RegistryNode>(std::u16string(name)));
    RegistryNode* child = Children.back().get();
    ChildIndex.emplace(child->Name, child);
    return *child;
}

bool RegistryNode::RemoveChild(std::u16string_view name)
{
    auto found = ChildIndex.find(name);
    if (found == ChildIndex.end())
        return false;
    RegistryNode* child = found->second;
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

RegistryNode* RegistryTree::Find(std::u16string_view rootName, const std::vector<std::u16string>& path) const
{
    RegistryNode* node = Root(rootName);
    for (std::size_t i = 0; node && i < path.size(); ++i)
        node = node->FindChild(path[i]);
    return node;
}

RegistryNode* RegistryTree::FindOrCreate(std::u16string_view rootName, const std::vector<std::u16string>& path)
{
    RegistryNode* node = Root(rootName);
    for (std::size_t i = 0; node && i < path.size(); ++i)
        node = &node->FindOrAddChild(path[i]);
    return node;
}

} // namespace Platform
