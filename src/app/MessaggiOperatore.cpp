#include "app/MessaggiOperatore.h"

#include "common/MsgErr.h"
#include "common/frmMsgCom.h"
#include "kit/ui/SopraApritore.h"

#include <QInputDialog>

namespace pn {

namespace {

// The program's own windows: the common message window and the system message box, both of
// which a test's message sink answers.
class MessaggiFinestre : public MessaggiOperatore
{
public:
    void MsgCom(const QString &testo) override { frmMsgCom::msgCom(testo); }
    void MsgBox(const QString &testo, int stile) override
    {
        MsgBoxSistema(testo, (stile & MsgBoxCritico) ? StileAvviso::Critico : StileAvviso::Avviso);
    }
    QString InputBox(const QString &domanda, const QString &titolo, const QString &predefinito) override
    {
        bool ok = false;
        const QString r = QInputDialog::getText(
            FinestraApritrice(), titolo, domanda, QLineEdit::Normal, predefinito, &ok);
        return ok ? r : QString();
    }
};

MessaggiOperatore *attuale = nullptr;

} // namespace

MessaggiOperatore &ggMessaggi()
{
    static MessaggiFinestre predefiniti;
    return attuale ? *attuale : predefiniti;
}

void ImpostaMessaggi(MessaggiOperatore *messaggi)
{
    attuale = messaggi;
}

} // namespace pn
