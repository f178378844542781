/*
 * Keeps a category node's name in two forms: the shown QString and the Windows-1252 bytes stored
 * in the file. The hint carries names those bytes cannot hold. setText derives the bytes from the
 * text. setRawText and setHint, used while reading, derive the text from the bytes and then let
 * the hint replace it when the hint carries the name. The 128-byte property block is read and
 * written as little-endian 32-bit words. Parents own their children through unique_ptr, and
 * appendChild and takeChild keep each child's back pointer in step.
 */
#include "CategoryNode.h"

#include "Windows1252.h"

#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>

// Every node starts with a zeroed block of full size, so the property word accessors always have
// bytes behind them.
CategoryNode::CategoryNode()
    : m_properties(PropertyBlockSize, '\0')
{
}

CategoryNode::CategoryNode(const QString &text, int imageIndex, int stateImageIndex)
    : CategoryNode()
{
    setText(text);
    setImageIndex(imageIndex);
    setStateImageIndex(stateImageIndex);
}

CategoryNode::~CategoryNode()
{
    // Tear deep trees down without deep recursion: move grandchildren up
    // into a flat list before each child dies.
    std::vector<std::unique_ptr<CategoryNode>> pending = std::move(m_children);
    while (!pending.empty()) {
        std::unique_ptr<CategoryNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto &c : node->m_children)
            pending.push_back(std::move(c));
        // Without this clear, the node's own destructor would take over a vector of emptied
        // pointers and dereference them.
        node->m_children.clear();
    }
}

void CategoryNode::setText(const QString &text)
{
    m_text = text;
    m_rawText = Windows1252::encode(text);
    // A name the bytes cannot give back (characters outside the file's set)
    // travels whole in the hint.
    const bool needsHint = decodeRaw(m_rawText) != text;
    // Example: "Ã©" encodes to the bytes C3 A9, which are valid UTF-8 and decode to "é", so the
    // name needs a hint. A hint that only carried an older name is dropped when no longer needed.
    // A hint the file brought for other use is left alone.
    if (needsHint)
        m_hint = text;
    else if (m_hintCarriesName)
        m_hint.clear();
    m_hintCarriesName = needsHint;
}

void CategoryNode::setRawText(const QByteArray &raw)
{
    m_rawText = raw;
    m_text = decodeRaw(raw);
    takeNameFromHint();
}

void CategoryNode::setHint(const QString &hint)
{
    m_hint = hint;
    m_text = decodeRaw(m_rawText);
    takeNameFromHint();
}

QString CategoryNode::decodeRaw(const QByteArray &raw)
{
    // Earlier versions of this program wrote UTF-8: a text that is valid
    // UTF-8 with at least one multi-byte character is read as such, so the
    // categories named then keep their paths.
    bool multiByte = false;
    for (char c : raw)
        multiByte = multiByte || (static_cast<unsigned char>(c) & 0x80);
    // Bytes all below 0x80 decode the same either way, so UTF-8 is tried only when a high byte
    // appears. A decoding error, such as a lone 0xE9, falls back to Windows-1252.
    if (multiByte) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8.decode(raw);
        if (!utf8.hasError())
            return decoded;
    }
    return Windows1252::decode(raw);
}

void CategoryNode::takeNameFromHint()
{
    // The hint replaces the decoded text only when encoding it gives exactly the stored bytes and
    // decoding those bytes gives something else. A hint used for other purposes, or one that no
    // longer matches the bytes, leaves the name alone.
    m_hintCarriesName = !m_hint.isEmpty() && Windows1252::encode(m_hint) == m_rawText
        && decodeRaw(m_rawText) != m_hint;
    if (m_hintCarriesName)
        m_text = m_hint;
}

bool CategoryNode::setProperties(const QByteArray &block)
{
    // A block of any other size is refused and the previous block stays, so every word offset
    // stays inside 128 bytes.
    if (block.size() != PropertyBlockSize)
        return false;
    m_properties = block;
    return true;
}

CategoryNode *CategoryNode::child(int row) const
{
    if (row < 0 || row >= childCount())
        return nullptr;
    return m_children[size_t(row)].get();
}

int CategoryNode::row() const
{
    if (!m_parent)
        return -1;
    // Found by a linear scan of the siblings.
    const auto &siblings = m_parent->m_children;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this)
            return int(i);
    }
    return -1;
}

int CategoryNode::level() const
{
    int n = 0;
    for (const CategoryNode *p = m_parent; p; p = p->m_parent)
        ++n;
    return n;
}

CategoryNode *CategoryNode::appendChild(std::unique_ptr<CategoryNode> child)
{
    child->m_parent = this;
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

std::unique_ptr<CategoryNode> CategoryNode::takeChild(int row)
{
    if (row < 0 || row >= childCount())
        return nullptr;
    std::unique_ptr<CategoryNode> taken = std::move(m_children[size_t(row)]);
    m_children.erase(m_children.begin() + row);
    taken->m_parent = nullptr;
    return taken;
}

void CategoryNode::sortChildren(bool recursive)
{
    std::stable_sort(m_children.begin(), m_children.end(), [](const auto &a, const auto &b) {
        return QString::compare(a->m_text, b->m_text, Qt::CaseInsensitive) < 0;
    });
    if (recursive) {
        for (auto &c : m_children)
            c->sortChildren(true);
    }
}

int CategoryNode::propertyWord(int word) const
{
    // There is no bounds check here: word n covers bytes 4n to 4n+3, so it must lie between 0 and
    // 31.
    return qFromLittleEndian<qint32>(m_properties.constData() + word * 4);
}

void CategoryNode::setPropertyWord(int word, int value)
{
    qToLittleEndian<qint32>(value, m_properties.data() + word * 4);
}
