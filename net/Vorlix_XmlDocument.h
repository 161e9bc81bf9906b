#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QXmlStreamAttributes>

#include <vector>

// A small read-only XML tree for the documents peers send us (XML-RPC responses, the update
// manifest), read in one pass. A cheap scan of the raw bytes runs first and refuses, before any
// XML parsing, what would cost time or memory out of proportion to the body: a document type
// definition, deep nesting, elements with more than a handful of attributes (the XML reader's
// duplicate check is quadratic in their number) and more elements than any such document needs.
//
// Nodes are addressed by index; -1 is "no node". Text is kept as Latin-1 bytes wherever it
// fits, so a large text costs its length once, not twice.
class Vorlix_XmlDocument
{
public:
    struct Limits
    {
        int maxDepth = 64;
        int maxAttributes = 8;
        int maxElements = 10000;
    };

    enum class Encoding {
        Latin1,   // every byte is one Latin-1 character, whatever the declaration says
        Declared, // the encoding the document declares (UTF-8 when it declares none)
    };

    // The scan of the raw bytes alone: an empty text when the document may be parsed, else why
    // not. It does not check well-formedness; read() does.
    static QString screen(const QByteArray &bytes, const Limits &limits);

    // Screens and reads bytes; false with error set when they are refused or not well-formed.
    bool read(const QByteArray &bytes, Encoding encoding, const Limits &limits, QString &error);

    int root() const { return nodes.empty() ? -1 : 0; }
    bool isElement(int node) const { return valid(node) && nodes[size_t(node)].isElement; }
    // The element's name; empty for a text node or no node.
    QString tagName(int node) const;
    QString attribute(int node, const QString &name) const;
    // All text inside the node, in document order (a text node's own text).
    QString text(int node) const;
    // The same, after which the node holds no text: a reader that turns the tree into values
    // does not hold every text twice.
    QString takeText(int node);

    int firstChild(int node) const;
    int nextSibling(int node) const;
    // With an empty name, the first element of any name.
    int firstChildElement(int node, const QString &name = QString()) const;
    int nextSiblingElement(int node) const;

private:
    struct Node
    {
        bool isElement = false;
        int parent = -1;
        int firstChild = -1;
        int lastChild = -1;
        int nextSibling = -1;
        QString name;
        QXmlStreamAttributes attributes;
        QByteArray latin1; // text that fits Latin-1
        QString wide;      // text that does not
        bool isWide = false;
    };

    bool valid(int node) const { return node >= 0 && size_t(node) < nodes.size(); }
    int append(Node node);
    void appendText(QString &into, int node) const;
    void dropText(int node);

    std::vector<Node> nodes;
};
