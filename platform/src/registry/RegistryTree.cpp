#include "RegistryTree.h"
#include "platform/wide.h"

#include <algorithm>

namespace {

constexpr const char16_t* RootNames[]
    = { u"HKEY_CLASSES_ROOT", u"HKEY_CURRENT_USER", u"HKEY_LOCAL_MACHINE", u"HKEY_USERS" };

} // namespace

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

RegistryNode* RegistryNode::FindChild(std::u16string_view name)
{
    for (auto& child : Children)
        if (SameName(child->Name, name))
            return child.get();
    return nullptr;
}

RegistryNode& RegistryNode::FindOrAddChild(std::u16string_view name)
{
    if (RegistryNode* child = FindChild(name))
        return *child;
    Children.push_back(std::make_unique<RegistryNode>(std::u16string(name)));
    return *Children.back();
}

bool RegistryNode::RemoveChild(std::u16string_view name)
{
    auto it = std::find_if(
        Children.begin(), Children.end(), [&](const auto& child) { return SameName(child->Name, name); });
    if (it == Children.end())
        return false;
    Children.erase(it);
    return true;
}

const RegistryData* RegistryNode::FindValue(std::u16string_view name) const
{
    for (const RegistryData& value : Values)
        if (SameName(value.Name, name))
            return &value;
    return nullptr;
}

void RegistryNode::SetValue(RegistryData data)
{
    for (RegistryData& value : Values) {
        if (SameName(value.Name, data.Name)) {
            value.Type = data.Type;
            value.Bytes = std::move(data.Bytes);
            return;
        }
    }
    Values.push_back(std::move(data));
}

RegistryTree::RegistryTree()
{
    for (const char16_t* name : RootNames)
        Roots.push_back(std::make_unique<RegistryNode>(name));
}

RegistryNode* RegistryTree::Root(std::u16string_view rootName)
{
    for (auto& root : Roots)
        if (SameName(root->Name, rootName))
            return root.get();
    return nullptr;
}

RegistryNode* RegistryTree::Find(std::u16string_view rootName, const std::vector<std::u16string>& path)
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
