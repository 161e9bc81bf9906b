/*
 * The console page keeps every command and reply in an in-memory transcript and shows a filtered
 * view of it. Each new entry is appended to the view if it passes the refresh choice and the
 * filter. A change of filter, refresh choice or earlier-sessions choice rebuilds the whole view
 * from onShow, which puts entries from the action history for the same server and port ahead of
 * the current ones. Saving writes that same list. A typed line is checked against the
 * console-command rules, kept in the profile's command history unless it sets a password, and
 * emitted as command_entered; the event filter turns Up, Down and Tab into history walks and
 * completion.
 */
#include "console/Transcript.h"

#include "app/Log.h"
#include "app/Translate.h"
#include "console/Vorlix_ActionHistory.h"
#include "console/Vorlix_ConsoleCommands.h"
#include "console/Vorlix_VariableTable.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QStringListModel>
#include <QTextBlock>
#include <QTextCursor>

namespace {
const char kContext[] = "widget_console";
}

Transcript::Transcript(QWidget *parent)
    : QWidget(parent)
{
    setupUi();
    // The command history of no profile, until setConnection loads the connection's own.
    history.load(QString());
    updateCompletion();

    // Queued: each slot runs from the event loop after the emitting signal has returned, not
    // inside it.
    const auto queued = Qt::QueuedConnection;
    connect(commandLine, &QLineEdit::returnPressed, this, &Transcript::Send_Line, queued);
    connect(send_bt, &QPushButton::clicked, this, &Transcript::Send_Line, queued);
    connect(filterEdit, &QLineEdit::textChanged, this, &Transcript::Rebuild, queued);
    connect(showRefresh, &QCheckBox::toggled, this, &Transcript::Rebuild, queued);
    connect(showEarlier, &QCheckBox::toggled, this, &Transcript::Rebuild, queued);
    connect(save_bt, &QPushButton::clicked, this, &Transcript::Save_Clicked, queued);
}

void Transcript::setupUi()
{
    setObjectName(QStringLiteral("widget_console"));
    auto *grid = new QGridLayout(this);

    auto *tools = new QHBoxLayout();
    filterEdit = new QLineEdit(this);
    filterEdit->setObjectName(QStringLiteral("filterEdit"));
    tools->addWidget(filterEdit, 1);
    showRefresh = new QCheckBox(this);
    showRefresh->setObjectName(QStringLiteral("showRefresh"));
    tools->addWidget(showRefresh);
    showEarlier = new QCheckBox(this);
    showEarlier->setObjectName(QStringLiteral("showEarlier"));
    tools->addWidget(showEarlier);
    save_bt = new QPushButton(this);
    save_bt->setObjectName(QStringLiteral("save_bt"));
    tools->addWidget(save_bt);
    grid->addLayout(tools, 0, 0, 1, 2);

    transcriptView = new QPlainTextEdit(this);
    transcriptView->setObjectName(QStringLiteral("transcriptView"));
    transcriptView->setReadOnly(true);
    transcriptView->setUndoRedoEnabled(false);
    transcriptView->setTabChangesFocus(true);
    // One block per entry (its lines joined by line separators), so this caps the entries.
    transcriptView->setMaximumBlockCount(Vorlix_Transcript::kKeep);
    transcriptView->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The TypeWriter hint lets Qt fall back to some fixed-pitch font when none is named
    // "monospace", so the columns of replies line up.
    QFont fixed(QStringLiteral("monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    transcriptView->setFont(fixed);
    transcriptView->setMinimumHeight(200);
    grid->addWidget(transcriptView, 1, 0, 1, 2);

    commandLine = new QLineEdit(this);
    commandLine->setObjectName(QStringLiteral("commandLine"));
    // The filter sees the command line's key presses before the line edit does; eventFilter uses
    // them for history and completion.
    commandLine->installEventFilter(this);
    grid->addWidget(commandLine, 2, 0);
    send_bt = new QPushButton(this);
    send_bt->setObjectName(QStringLiteral("send_bt"));
    grid->addWidget(send_bt, 2, 1);

    refusalLabel = new QLabel(this);
    refusalLabel->setObjectName(QStringLiteral("refusalLabel"));
    refusalLabel->setTextFormat(Qt::PlainText);
    refusalLabel->setWordWrap(true);
    grid->addWidget(refusalLabel, 3, 0, 1, 2);

    // Filled by updateCompletion; matching ignores case and offers the candidates in a popup under
    // the command line.
    completionModel = new QStringListModel(this);
    completer = new QCompleter(completionModel, this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    commandLine->setCompleter(completer);

    // The command line first: it is what the page is for.
    setTabOrder(commandLine, send_bt);
    setTabOrder(send_bt, filterEdit);
    setTabOrder(filterEdit, showRefresh);
    setTabOrder(showRefresh, showEarlier);
    setTabOrder(showEarlier, save_bt);
    setTabOrder(save_bt, transcriptView);

    retranslateUi();
}

void Transcript::retranslateUi()
{
    filterEdit->setPlaceholderText(translate(kContext, "Filter"));
    filterEdit->setAccessibleName(translate(kContext, "Filter the transcript"));
    showRefresh->setText(translate(kContext, "Show refresh traffic"));
    showEarlier->setText(translate(kContext, "Show earlier sessions"));
    save_bt->setText(translate(kContext, "Save transcript…"));
    transcriptView->setAccessibleName(translate(kContext, "Transcript"));
    commandLine->setAccessibleName(translate(kContext, "Console command"));
    commandLine->setPlaceholderText(translate(kContext, "Console command"));
    send_bt->setText(translate(kContext, "Send"));
    refusalLabel->setAccessibleName(translate(kContext, "Command line message"));
}

void Transcript::setConnection(const QString &profile, const QString &server, quint16 port)
{
    profileName = profile;
    serverAddress = server;
    serverPort = port;
    // The command history is reloaded for the new profile on each call.
    history.load(profile);
    // Only the earlier-session entries depend on profile, server and port, so the view is rebuilt
    // only when they are on show.
    if (showEarlier->isChecked())
        Rebuild();
}

void Transcript::setPlayerNames(const QStringList &names)
{
    // An unchanged list skips rebuilding the model, which regenerates every command and name
    // pairing.
    if (names == playerNames)
        return;
    playerNames = names;
    updateCompletion();
}

void Transcript::updateCompletion()
{
    // Whole lines, so that "kick Ps" completes to "kick Psycho" with the same popup.
    QStringList words = Vorlix_ConsoleCommands::knownCommands();
    for (const SVariableDefinition &definition : Vorlix_VariableTable::variables())
        words << QString::fromLatin1(definition.name);
    // Each player command is paired with each name: two commands and three players add six lines.
    for (const QString &command : Vorlix_ConsoleCommands::playerCommands()) {
        for (const QString &name : std::as_const(playerNames))
            words << QStringLiteral("%1 %2").arg(command, name);
    }
    // A variable name that is also a known command would otherwise appear twice in the popup.
    words.removeDuplicates();
    words.sort(Qt::CaseInsensitive);
    completionModel->setStringList(words);
}

void Transcript::addEntry(const QString &command, const QString &reply, const QString &outcome,
                          bool refresh)
{
    // The entry is recorded even when it is hidden, so a later Rebuild with other choices can show
    // it.
    const Vorlix_Transcript::Entry &entry = transcript.add(command, reply, outcome, refresh);
    if ((refresh && !showRefresh->isChecked()) || !Vorlix_Transcript::matches(entry, filterEdit->text()))
        return;
    appendToView(entry);
}

void Transcript::appendToView(const Vorlix_Transcript::Entry &entry)
{
    QScrollBar *bar = transcriptView->verticalScrollBar();
    // Taken before inserting: the view follows new entries only when it was already scrolled to
    // the end, and stays put while the user reads further up.
    const bool atEnd = bar->value() == bar->maximum();
    QTextCursor cursor(transcriptView->document());
    cursor.movePosition(QTextCursor::End);
    insertEntry(cursor, entry);
    if (atEnd)
        bar->setValue(bar->maximum());
}

void Transcript::insertEntry(QTextCursor &cursor, const Vorlix_Transcript::Entry &entry)
{
    QString text = Vorlix_Transcript::toText(entry);
    // Line separators keep a multi-line entry inside one block, so the block cap counts entries,
    // not lines.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextCharFormat format;
    // Any outcome other than "ok" is drawn in red; refresh traffic and earlier sessions are drawn
    // in the disabled text colour.
    if (entry.outcome != QLatin1String("ok"))
        format.setForeground(QColor(0xB0, 0x00, 0x20));
    else if (entry.refresh || entry.earlier)
        format.setForeground(palette().color(QPalette::Disabled, QPalette::Text));
    // A document always holds one block; inserting a block into an empty one would leave an empty
    // first line.
    if (!transcriptView->document()->isEmpty())
        cursor.insertBlock();
    // insertText takes the text as it is: no markup is interpreted.
    cursor.insertText(text, format);
}

QList<Vorlix_Transcript::Entry> Transcript::onShow() const
{
    QList<Vorlix_Transcript::Entry> entries;
    // Earlier entries need a known server: before setConnection none are read.
    if (showEarlier->isChecked() && !serverAddress.isEmpty()) {
        for (const Vorlix_ActionHistory::Entry &old : Vorlix_ActionHistory::read(profileName)) {
            // The profile's history may hold other servers; only entries for the same address and
            // port are kept.
            if (old.server != serverAddress || old.port != serverPort)
                continue;
            Vorlix_Transcript::Entry entry;
            entry.time = old.time;
            entry.command = old.command;
            entry.reply = old.reply;
            entry.outcome = old.outcome;
            entry.earlier = true;
            if (Vorlix_Transcript::matches(entry, filterEdit->text()))
                entries << entry;
        }
    }
    // Earlier entries come first, then this session's, in the order they were recorded.
    entries << transcript.visible(showRefresh->isChecked(), filterEdit->text());
    // The oldest entries are dropped first: 30 earlier entries plus kKeep current ones gives
    // mid(30), keeping only the current ones.
    if (entries.size() > Vorlix_Transcript::kKeep)
        entries = entries.mid(entries.size() - Vorlix_Transcript::kKeep);
    return entries;
}

void Transcript::Rebuild()
{
    transcriptView->clear();
    // One edit for the lot: the layout is done once, not after every entry.
    QTextCursor cursor(transcriptView->document());
    cursor.beginEditBlock();
    for (const Vorlix_Transcript::Entry &entry : onShow())
        insertEntry(cursor, entry);
    cursor.endEditBlock();
    // After a rebuild the view always starts at the newest entry.
    transcriptView->verticalScrollBar()->setValue(transcriptView->verticalScrollBar()->maximum());
}

void Transcript::Send_Line()
{
    const QString line = commandLine->text().trimmed();
    // An empty or blank line does nothing.
    if (line.isEmpty())
        return;
    const QString problem = Vorlix_ConsoleCommands::argumentProblem(line);
    // A refused line stays in the command line so it can be corrected.
    if (!problem.isEmpty()) {
        // Nothing is sent: the game console would run what follows as a command of its own.
        // The reason quotes the line: not in the log when the line sets a password.
        logError(QStringLiteral("Transcript::Send_Line"),
                 QStringLiteral("Console line refused: %1")
                     .arg(Vorlix_ConsoleCommands::setsPassword(line) ? QStringLiteral("(password hidden)")
                                                                     : problem));
        const QString text = translate(kContext, "Not sent: %1").arg(problem);
        refusalLabel->setText(text);
        Q_EMIT status_message(text);
        return;
    }
    // A line that is accepted clears an earlier refusal.
    refusalLabel->clear();
    // A line that sets a password is not kept in the settings store.
    if (!Vorlix_ConsoleCommands::setsPassword(line))
        history.add(line);
    else
        history.resetWalk();
    commandLine->clear();
    Q_EMIT command_entered(line);
}

void Transcript::Save_Clicked()
{
    // The format follows the file name only, not the chosen filter: a name without ".json" is
    // written as text.
    const QString path = QFileDialog::getSaveFileName(
        this, translate(kContext, "Save transcript"), QString(),
        translate(kContext, "Text (*.txt);;JSON (*.json)"));
    if (path.isEmpty())
        return;
    QString error;
    if (saveTranscript(path, &error))
        Q_EMIT status_message(translate(kContext, "Transcript saved to %1").arg(path));
    else
        Q_EMIT status_message(translate(kContext, "Cannot save the transcript: %1").arg(error));
}

bool Transcript::saveTranscript(const QString &path, QString *error) const
{
    // Exactly what onShow returns is saved, earlier sessions included when they are on show.
    const QList<Vorlix_Transcript::Entry> entries = onShow();
    const QByteArray bytes = path.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)
                                 ? Vorlix_Transcript::toJson(entries)
                                 : Vorlix_Transcript::toText(entries).toUtf8();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves an existing file as it was.
    QSaveFile file(path);
    // A short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        logError(QStringLiteral("Transcript::saveTranscript"),
                 QStringLiteral("Cannot save the transcript to %1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

bool Transcript::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == commandLine && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // While the completion popup is open, Up and Down move through its list instead of the
        // history.
        const bool popupOpen = completer->popup() && completer->popup()->isVisible();
        if (!popupOpen && key->key() == Qt::Key_Up) {
            commandLine->setText(history.older(commandLine->text()));
            return true;
        }
        if (!popupOpen && key->key() == Qt::Key_Down) {
            commandLine->setText(history.newer());
            return true;
        }
        // Only a plain Tab completes; Tab with Ctrl or another modifier goes to the default
        // handling.
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            // Tab completes when there is something to complete; otherwise it moves on as usual.
            const QString text = commandLine->text();
            if (!text.isEmpty()) {
                completer->setCompletionPrefix(text);
                // The first candidate for the typed prefix: "kick Ps" gives "kick Psycho". When
                // the text already equals it, Tab falls through and moves focus.
                const QString first = completer->currentCompletion();
                if (!first.isEmpty() && first != text) {
                    commandLine->setText(first);
                    completer->popup()->hide();
                    return true;
                }
            }
        }
    }
    // Every other event, and any key not handled above, takes the widget's default path.
    return QWidget::eventFilter(watched, event);
}
