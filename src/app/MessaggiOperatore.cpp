#include "app/MessaggiOperatore.h"

#include <QInputDialog>
#include <QMessageBox>

namespace pn {

namespace {

class MessaggiQt : public MessaggiOperatore
{
public:
    void MsgCom(const QString &testo) override { QMessageBox::information(nullptr, QString(), testo); }
    void MsgBox(const QString &testo, int stile) override
    {
        if (stile & MsgBoxCritico)
            QMessageBox::critical(nullptr, QString(), testo);
        else
            QMessageBox::information(nullptr, QString(), testo);
    }
    QString InputBox(const QString &domanda, const QString &titolo, const QString &predefinito) override
    {
        bool ok = false;
        const QString r
            = QInputDialog::getText(nullptr, titolo, domanda, QLineEdit::Normal, predefinito, &ok);
        return ok ? r : QString();
    }
};

MessaggiOperatore *attuale = nullptr;

} // namespace

MessaggiOperatore &ggMessaggi()
{
    static MessaggiQt predefiniti;
    return attuale ? *attuale : predefiniti;
}

void ImpostaMessaggi(MessaggiOperatore *messaggi)
{
    attuale = messaggi;
}

} // namespace pn
