/*
 * Builds the read-only node tree of Vorlix_XmlDocument. screen() scans the raw bytes for a
 * document type definition and checks depth, element and attribute counts. read() then feeds the
 * bytes in chunks to a QXmlStreamReader and appends one Node per element and per kept text run to
 * a flat vector. Each node is linked to its parent through first-child, last-child and
 * next-sibling indices. The accessors walk those indices and treat any index outside the vector as
 * no node; takeText() empties the text below a node but keeps the links.
 */
#include "net/Vorlix_XmlDocument.h"

#include <QStringView>
#include <QXmlStreamReader>

#include <cstring>

namespace {

// Bytes handed to the XML reader at a time: the reader then never holds a second copy of the
// whole body, only of the text token it is reading.
const qsizetype kChunk = 64 * 1024;

// These refusal texts are used by both screen() and read(), so a document refused by either gives
// the same reason.
QString noDtd()
{
    return QStringLiteral("Document type definitions are not accepted");
}

QString tooDeep()
{
    return QStringLiteral("Document nested too deeply");
}

QString tooManyElements(int limit)
{
    return QStringLiteral("Document holds more than %1 elements").arg(limit);
}

QString tooManyAttributes(int limit)
{
    return QStringLiteral("An element carries more than %1 attributes").arg(limit);
}

// A marker that would run past the end of the bytes never matches, so a truncated "<!DOCTYPE" at
// the very end is not refused here.
bool startsWith(const QByteArray &bytes, qsizetype at, const char *text)
{
    const qsizetype length = qsizetype(std::strlen(text));
    return at + length <= bytes.size() && std::memcmp(bytes.constData() + at, text, size_t(length)) == 0;
}

// Where the text after `at` ends: the position just past `end`, or the size when it never does.
qsizetype skipPast(const QByteArray &bytes, qsizetype at, const char *end)
{
    const qsizetype found = bytes.indexOf(end, at);
    return found < 0 ? bytes.size() : found + qsizetype(std::strlen(end));
}

} // namespace

QString Vorlix_XmlDocument::screen(const QByteArray &bytes, const Limits &limits)
{
    // One pass over the bytes; every branch moves forward. Markup that is broken is passed
    // over: the reader refuses it afterwards.
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype at = 0;
    int depth = 0;
    int elements = 0;
    // Traced on "<a><b/></a>": "<a" raises depth to 1, "<b/" raises it to 2 and its slash before
    // ">" brings it back to 1, and "</a" brings it to 0; elements ends at 2 and each tag counts 0
    // attributes.
    while (at < size) {
        const void *open = std::memchr(data + at, '<', size_t(size - at));
        if (!open)
            break;
        at = static_cast<const char *>(open) - data + 1;
        if (at >= size)
            break;
        const char first = data[at];
        if (first == '!') {
            if (startsWith(bytes, at, "!--"))
                at = skipPast(bytes, at + 3, "-->");
            else if (startsWith(bytes, at, "![CDATA["))
                at = skipPast(bytes, at + 8, "]]>");
            else if (startsWith(bytes, at, "!DOCTYPE"))
                return noDtd();
            // Any other "<!" form is not skipped as a whole: the search simply resumes just after
            // its "<".
            continue;
        }
        if (first == '?') {
            at = skipPast(bytes, at + 1, "?>");
            continue;
        }
        if (first == '/') {
            --depth;
            at = skipPast(bytes, at + 1, ">");
            continue;
        }

        // Depth counts open start tags, so with a limit of 64 the 65th nested level is refused
        // when it opens.
        if (++depth > limits.maxDepth)
            return tooDeep();
        if (++elements > limits.maxElements)
            return tooManyElements(limits.maxElements);
        // Every attribute has its "=" outside quotes; counting those over-counts only broken tags.
        int attributes = 0;
        char quote = 0;
        qsizetype end = at;
        // The tag ends at the first ">" outside quotes, so a ">" or "=" inside a value counts for
        // nothing; <a x="1=2" y='>'> counts two attributes.
        for (; end < size; ++end) {
            const char c = data[end];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '=') {
                if (++attributes > limits.maxAttributes)
                    return tooManyAttributes(limits.maxAttributes);
            } else if (c == '>') {
                break;
            }
        }
        // Only a tag actually closed by ">" is tested; a tag cut off at the end of the bytes
        // leaves end equal to size.
        if (end < size && data[end - 1] == '/')
            --depth; // <empty/>
        at = end + 1;
    }
    return QString();
}

int Vorlix_XmlDocument::append(Node node)
{
    // Nodes are only ever appended, so a parent always has a lower index than its children and
    // index 0 is the root.
    const int index = int(nodes.size());
    const int parent = node.parent;
    nodes.push_back(std::move(node));
    if (parent >= 0) {
        // The parent is looked up after push_back, which may reallocate the vector; a reference
        // taken before it would dangle. Linking through lastChild keeps each append constant-time
        // and the children in document order.
        Node &owner = nodes[size_t(parent)];
        if (owner.lastChild >= 0)
            nodes[size_t(owner.lastChild)].nextSibling = index;
        else
            owner.firstChild = index;
        owner.lastChild = index;
    }
    return index;
}

bool Vorlix_XmlDocument::read(const QByteArray &bytes, Encoding encoding, const Limits &limits, QString &error)
{
    // The tree is emptied first, so a refused or failed read leaves no node and root() returns -1.
    nodes.clear();
    error = screen(bytes, limits);
    if (!error.isEmpty())
        return false;

    QXmlStreamReader reader;
    qsizetype fed = 0;
    // Each call hands the reader at most kChunk more bytes. With Latin1 each byte becomes one
    // character before the reader sees it, so a declared encoding is not applied; with Declared
    // the reader decodes the bytes itself.
    auto feed = [&] {
        const qsizetype length = qMin(kChunk, bytes.size() - fed);
        if (encoding == Encoding::Latin1)
            reader.addData(QString::fromLatin1(bytes.constData() + fed, length));
        else
            reader.addData(QByteArray(bytes.constData() + fed, length));
        fed += length;
    };
    auto refuse = [&](const QString &message) {
        nodes.clear();
        error = message;
        return false;
    };

    // current is the index of the innermost open element, -1 outside every element; text outside
    // all elements adds no node.
    int current = -1;
    int depth = 0;
    int elements = 0;
    for (;;) {
        switch (reader.readNext()) {
        case QXmlStreamReader::Invalid:
            // The reader starts empty, so the first readNext() already reports a premature end and
            // pulls in the first chunk. Only once every byte has been fed does that error become a
            // refusal, as for a body cut off inside an open tag.
            if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError && fed < bytes.size()) {
                feed();
                break;
            }
            return refuse(reader.errorString());
        case QXmlStreamReader::DTD:
            return refuse(noDtd());
        case QXmlStreamReader::StartElement: {
            // The scan counted these already; the reader's view decides if the two disagree.
            if (++depth > limits.maxDepth)
                return refuse(tooDeep());
            if (++elements > limits.maxElements)
                return refuse(tooManyElements(limits.maxElements));
            if (reader.attributes().size() > limits.maxAttributes)
                return refuse(tooManyAttributes(limits.maxAttributes));
            Node node;
            node.isElement = true;
            node.parent = current;
            node.name = reader.name().toString();
            // A copy of its own: the reader's list shares a block sized for many attributes.
            const QXmlStreamAttributes attributes = reader.attributes();
            if (!attributes.isEmpty()) {
                node.attributes.reserve(attributes.size());
                for (const QXmlStreamAttribute &attribute : attributes)
                    node.attributes.append(attribute.qualifiedName().toString(), attribute.value().toString());
            }
            current = append(std::move(node));
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            // After the root's end tag current is back at -1.
            if (current >= 0)
                current = nodes[size_t(current)].parent;
            break;
        case QXmlStreamReader::Characters: {
            // White space between elements is layout, as in a DOM; a CDATA section is content.
            if (current < 0 || (!reader.isCDATA() && reader.isWhitespace()))
                break;
            const QStringView text = reader.text();
            Node node;
            node.parent = current;
            // Text whose every character is below 256 is stored as one byte per character; any
            // other text is kept as UTF-16.
            if (QtPrivate::isLatin1(text)) {
                node.latin1 = text.toLatin1();
            } else {
                node.wide = text.toString();
                node.isWide = true;
            }
            append(std::move(node));
            break;
        }
        case QXmlStreamReader::EndDocument:
            return true;
        // Comments, processing instructions, the document start and the like add no node.
        default:
            break;
        }
    }
}

QString Vorlix_XmlDocument::tagName(int node) const
{
    return isElement(node) ? nodes[size_t(node)].name : QString();
}

QString Vorlix_XmlDocument::attribute(int node, const QString &name) const
{
    if (!isElement(node))
        return QString();
    // The first attribute with that qualified name, or an empty text when there is none.
    return nodes[size_t(node)].attributes.value(name).toString();
}

// Recurses in document order and joins only the text nodes; <a>x<b>y</b>z</a> gives "xyz".
void Vorlix_XmlDocument::appendText(QString &into, int node) const
{
    const Node &item = nodes[size_t(node)];
    if (!item.isElement) {
        into += item.isWide ? item.wide : QString::fromLatin1(item.latin1);
        return;
    }
    for (int child = item.firstChild; child >= 0; child = nodes[size_t(child)].nextSibling)
        appendText(into, child);
}

QString Vorlix_XmlDocument::text(int node) const
{
    if (!valid(node))
        return QString();
    const Node &item = nodes[size_t(node)];
    // The usual case, one text inside an element, is converted once and not copied again.
    int only = item.isElement ? item.firstChild : node;
    // Taken when node is itself a text node, or an element whose first child is a text node with
    // no sibling. <a>x<b/></a> has two children and takes the long way.
    if (only >= 0 && (only == node || nodes[size_t(only)].nextSibling < 0) && !nodes[size_t(only)].isElement) {
        const Node &textNode = nodes[size_t(only)];
        return textNode.isWide ? textNode.wide : QString::fromLatin1(textNode.latin1);
    }
    QString result;
    appendText(result, node);
    return result;
}

void Vorlix_XmlDocument::dropText(int node)
{
    Node &item = nodes[size_t(node)];
    if (!item.isElement) {
        // Only the text storage is emptied; nodes and links stay, so indices a caller holds remain
        // valid and a later text() gives empty text.
        item.latin1 = QByteArray();
        item.wide = QString();
        return;
    }
    for (int child = item.firstChild; child >= 0; child = nodes[size_t(child)].nextSibling)
        dropText(child);
}

QString Vorlix_XmlDocument::takeText(int node)
{
    QString result = text(node);
    // text() already gives empty text for an invalid index; this check keeps dropText() from
    // indexing outside the vector.
    if (valid(node))
        dropText(node);
    return result;
}

int Vorlix_XmlDocument::firstChild(int node) const
{
    return valid(node) ? nodes[size_t(node)].firstChild : -1;
}

int Vorlix_XmlDocument::nextSibling(int node) const
{
    return valid(node) ? nodes[size_t(node)].nextSibling : -1;
}

int Vorlix_XmlDocument::firstChildElement(int node, const QString &name) const
{
    // Text nodes between elements are passed over; the result is -1 when nothing matches or node
    // is not valid.
    for (int child = firstChild(node); child >= 0; child = nodes[size_t(child)].nextSibling) {
        if (nodes[size_t(child)].isElement && (name.isEmpty() || nodes[size_t(child)].name == name))
            return child;
    }
    return -1;
}

int Vorlix_XmlDocument::nextSiblingElement(int node) const
{
    for (int next = nextSibling(node); next >= 0; next = nodes[size_t(next)].nextSibling) {
        if (nodes[size_t(next)].isElement)
            return next;
    }
    return -1;
}
