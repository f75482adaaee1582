/*
 * Stores the tree as nested Keys. Each Key keeps its values and sub-keys in vectors in the order
 * they were added, along with hash indexes from case-folded names to positions in those vectors.
 * Lookups go through the indexes, and each addition appends to a vector and indexes the new
 * position. A removal erases from the vector and then rebuilds that key's whole index, because the
 * positions after the erased one shift.
 */
#include "RegistryTree.h"

#include <QStringList>

#include <algorithm>

namespace
{

QStringList pathNames(const QString& keyPath)
{
    // Empty names are dropped, so "A\B", "\A\B\" and "A\\B" all name the same key, and "" names
    // the root, with depth 0.
    return keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

QString folded(const QString& name)
{
    return name.toCaseFolded();
}

} // namespace

const RegistryTree::Key* RegistryTree::Key::subkey(const QString& name) const
{
    const auto found = m_subkeyAt.constFind(folded(name));
    // The pointer points into the parent's vector, so it becomes invalid once a sibling is added
    // or removed.
    return found == m_subkeyAt.constEnd() ? nullptr : &subkeys[*found];
}

const RegistryTree::Value* RegistryTree::Key::value(const QString& name) const
{
    const auto found = m_valueAt.constFind(folded(name));
    return found == m_valueAt.constEnd() ? nullptr : &values[*found].second;
}

void RegistryTree::Key::reindex()
{
    m_subkeyAt.clear();
    m_valueAt.clear();
    for (size_t i = 0; i < subkeys.size(); ++i)
        m_subkeyAt.insert(folded(subkeys[i].name), i);
    for (size_t i = 0; i < values.size(); ++i)
        m_valueAt.insert(folded(values[i].first), i);
}

int RegistryTree::depth(const QString& keyPath)
{
    return int(pathNames(keyPath).size());
}

RegistryTree::Value RegistryTree::text(const QString& text)
{
    // For example, "ab" becomes the bytes 61 62 00.
    return Value{String, text.toUtf8() + '\0'};
}

RegistryTree::Key* RegistryTree::createKey(const QString& keyPath)
{
    const QStringList names = pathNames(keyPath);
    // A path with more than kMaxDepth names creates nothing; a path of exactly kMaxDepth names is
    // allowed.
    if (names.size() > kMaxDepth)
        return nullptr;
    Key* key = &m_root;
    for (const QString& name : names) {
        // subkey is a const lookup; the key belongs to this tree and may be changed.
        Key* next = const_cast<Key*>(key->subkey(name));
        if (!next) {
            // The current size becomes the new child's position once push_back has run.
            key->m_subkeyAt.insert(folded(name), key->subkeys.size());
            Key child;
            child.name = name;
            key->subkeys.push_back(std::move(child));
            // push_back may move this key's earlier children, but the walk only goes downward, so
            // no earlier pointer is used again.
            next = &key->subkeys.back();
        }
        key = next;
    }
    return key;
}

void RegistryTree::addKey(const QString& keyPath)
{
    createKey(keyPath);
}

void RegistryTree::setValue(const QString& keyPath, const QString& name, const Value& value)
{
    Key* key = createKey(keyPath);
    if (!key)
        return;
    // An existing name, in any case, has its data replaced in place; it keeps its position and its
    // first spelling.
    if (const auto found = key->m_valueAt.constFind(folded(name)); found != key->m_valueAt.constEnd()) {
        key->values[*found].second = value;
        return;
    }
    key->m_valueAt.insert(folded(name), key->values.size());
    key->values.emplace_back(name, value);
}

void RegistryTree::removeKey(const QString& keyPath)
{
    QStringList names = pathNames(keyPath);
    if (names.isEmpty())
        return;
    const QString last = names.takeLast();
    // The parent is looked up without creating anything, so a missing parent or child leaves the
    // tree unchanged.
    Key* parent = const_cast<Key*>(openKey(names.join(QLatin1Char('\\'))));
    if (parent && parent->subkey(last)) {
        // Erasing a key removes its whole subtree along with it.
        std::erase_if(parent->subkeys, [&](const Key& key) { return folded(key.name) == folded(last); });
        parent->reindex();
    }
}

void RegistryTree::removeValue(const QString& keyPath, const QString& name)
{
    Key* key = const_cast<Key*>(openKey(keyPath));
    if (key && key->value(name)) {
        std::erase_if(key->values, [&](const auto& named) { return folded(named.first) == folded(name); });
        key->reindex();
    }
}

const RegistryTree::Key* RegistryTree::openKey(const QString& keyPath) const
{
    const Key* key = &m_root;
    // The empty path returns the root itself.
    for (const QString& name : pathNames(keyPath)) {
        key = key->subkey(name);
        if (!key)
            return nullptr;
    }
    return key;
}
