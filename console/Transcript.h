#pragma once

#include "console/Vorlix_CommandHistory.h"
#include "console/Vorlix_Transcript.h"

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QCompleter;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStringListModel;
class QTextCursor;

// The console page: every command sent and the server's reply, and a command line that sends
// one console command. Replies are shown as plain text: a server's text is never read as markup.
class Transcript : public QWidget
{
    Q_OBJECT

public:
    explicit Transcript(QWidget *parent = nullptr);

    // The connection the page belongs to: its command history and its history file.
    void setConnection(const QString &profile, const QString &server, quint16 port);
    // Player names for the completion.
    void setPlayerNames(const QStringList &names);

    void addEntry(const QString &command, const QString &reply, const QString &outcome, bool refresh);
    // Writes what is on show (filter and refresh choice applied) as text or, for a name ending
    // in ".json", as JSON; false with *error when the file cannot be written.
    bool saveTranscript(const QString &path, QString *error = nullptr) const;

Q_SIGNALS:
    void command_entered(const QString &command);
    void status_message(const QString &text);

private Q_SLOTS:
    void Send_Line();
    void Rebuild();
    void Save_Clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupUi();
    void retranslateUi();
    void appendToView(const Vorlix_Transcript::Entry &entry);
    void insertEntry(QTextCursor &cursor, const Vorlix_Transcript::Entry &entry);
    void updateCompletion();
    QList<Vorlix_Transcript::Entry> onShow() const;

    QPlainTextEdit *transcriptView = nullptr;
    QLineEdit *filterEdit = nullptr;
    QCheckBox *showRefresh = nullptr;
    QCheckBox *showEarlier = nullptr;
    QPushButton *save_bt = nullptr;
    QLineEdit *commandLine = nullptr;
    QPushButton *send_bt = nullptr;
    QLabel *refusalLabel = nullptr;
    QCompleter *completer = nullptr;
    QStringListModel *completionModel = nullptr;

    Vorlix_Transcript transcript;
    Vorlix_CommandHistory history;
    QStringList playerNames;
    QString profileName;
    QString serverAddress;
    quint16 serverPort = 0;
};
