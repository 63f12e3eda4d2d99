/*
 * Lets the operator pick an address from the accounts' lookup list and turns the answer into an
 * address and a column number. `ScegliEmailCliente` writes column names and captions into the
 * shared lookup library `ggAziAiuti`, opens the list, then reads the answer back from the same
 * library. `TipoEmailPredefinito` decides which address to take when the chosen cell gives none.
 * Both rely on the order of `Tipi`.
 */
#include "kit/stampa/SceltaEmailCliente.h"

#include "common/Decodifica.h"
#include "contesto/ParametriHost.h"
#include "kit/lookup/LibreriaAiuti.h"
#include "kit/ui/MatriceControlli.h"
#include "platform/util/ErroreVb.h"

#include <QLineEdit>
#include <algorithm>

namespace pn {

namespace {

const QString ColonneEmail = QStringLiteral("§pri§,Email,Email2,Email3,Email4,§dop§");

// One kind of address: its column, the personal setting with its caption, the caption used by
// default, and the words that select it. The kind's number is the row's place in `Tipi` plus 1, so
// reordering rows changes what saved settings mean.
struct Tipo
{
    const char *colonna;
    const char *chiave;
    const char *predefinita;
    std::initializer_list<const char *> parole;
};

// The default caption of kind 4 names it too.
const Tipo Tipi[] = {
    { "Email", "DescEmailPri", "Principale", { "Principale", "Pri" } },
    { "Email2", "DescEmailAmm", "Amministrativo", { "Amministrativo", "Amm" } },
    { "Email3", "DescEmailComm", "Commerciale", { "Commerciale", "Comm" } },
    { "Email4", "DescEmailSped", "Spedizioni", { "Spedizione", "Sped", "Spedizioni" } },
};

QWidget *Membro(QWidget &finestra, const char *matrice, int indice)
{
    // Null when the window has no such control matrix; the caller then works without a field.
    const auto *m = finestra.findChild<MatriceControlliBase *>(QString::fromLatin1(matrice));
    return m ? m->Membro(indice) : nullptr;
}

} // namespace

int16_t TipoEmailPredefinito(const QString &valore, const QStringList &didascalie)
{
    bool ok = false;
    const int n = valore.trimmed().toInt(&ok);
    // Numbers are brought into 0 to 4, and 0 means "try the words": "7" gives 4, while "-2" and
    // "Comm" give 0 and go on below, where "Comm" gives 3.
    const int k = std::max(0, std::min(4, ok ? n : 0));
    if (k != 0)
        return static_cast<int16_t>(k);
    const QString v = valore.trimmed();
    for (int i = 0; i < 4; ++i) {
        for (const char *parola : Tipi[i].parole)
            if (v.compare(QString::fromUtf8(parola), Qt::CaseInsensitive) == 0)
                return static_cast<int16_t>(i + 1);
        // Rows are tried in order, words before caption, so a caption "Sped" on kind 1 wins over
        // the word of kind 4. Blank captions are skipped, or an empty setting would match them.
        if (i < didascalie.size() && !didascalie.at(i).trimmed().isEmpty()
            && v.compare(didascalie.at(i).trimmed(), Qt::CaseInsensitive) == 0)
            return static_cast<int16_t>(i + 1);
    }
    return 1;
}

QString ScegliEmailCliente(QWidget &pfrm, int piIndice, int16_t piKeyCode, int16_t piShift,
    const QVariant &pvTipoLista, int16_t piNoScrivi, int16_t &piColonna)
{
    Q_UNUSED(piShift)
    piColonna = 0;
    QStringList didascalie;
    for (const Tipo &t : Tipi)
        didascalie << LeggiPersonal(
            QStringLiteral("Clienti"), QString::fromLatin1(t.chiave), QString::fromUtf8(t.predefinita));
    if (!ggAziAiuti)
        throw ErroreVb(91, QStringLiteral("Libreria di decodifica non disponibile"),
            QStringLiteral("ScegliEmailCliente"));
    LibreriaAiuti &lib = *ggAziAiuti;
    for (int i = 0; i < 4; ++i) {
        lib.ParametriAiuto().ovLeggiPar(QStringLiteral("NomeCol%1").arg(i + 1))
            = QString::fromLatin1(Tipi[i].colonna);
        lib.ParametriAiuto().ovLeggiPar(QStringLiteral("DescCol%1").arg(i + 1)) = didascalie.at(i);
    }
    // Emptied so that an answer left by an earlier lookup is not taken for this one, also when the
    // key opens no list.
    lib.OpzioniAiuto().ovLeggiPar(QStringLiteral("RetField")) = QString();
    lib.OpzioniAiuto().ovLeggiPar(QStringLiteral("Text")) = QString();

    auto *campo = qobject_cast<QLineEdit *>(Membro(pfrm, "txt", piIndice));
    int16_t scelto = 0;
    const QString testoPrima = campo ? campo->text() : QString();
    // 113 to 116 are the key codes of F2 to F5.
    if (piKeyCode >= 113 && piKeyCode <= 116)
        ApriHelp(QStringLiteral("Conto"), campo, Membro(pfrm, "Lab", piIndice), piKeyCode, pvTipoLista,
            scelto, ColonneEmail);
    // The list writes the account's code into the field: the field holds an address or nothing new.
    if (campo)
        campo->setText(testoPrima);
    const QString campoRisposta = lib.OpzioniAiuto().ovLeggiPar(QStringLiteral("RetField")).toString();
    if (campoRisposta.isEmpty() && scelto == 0)
        return {};

    const QString testoRisposta = lib.OpzioniAiuto().ovLeggiPar(QStringLiteral("Text")).toString();
    const bool cellaEmail = campoRisposta.left(5).compare(QLatin1String("Email"), Qt::CaseInsensitive) == 0;
    QString indirizzo;
    // A chosen e-mail cell that is blank is handled like another column and falls back to the
    // preferred kind.
    if (!testoRisposta.trimmed().isEmpty() && cellaEmail) {
        indirizzo = testoRisposta;
    } else {
        const int16_t k = TipoEmailPredefinito(
            LeggiPersonal(QStringLiteral("StAltro"), QStringLiteral("EmailPredef"), QStringLiteral("1")),
            didascalie);
        // Kind 3 reads "Email3"; kind 1 is skipped because its column is "Email", without a digit.
        // A blank result also ends at "Email".
        if (k != 1)
            indirizzo = lib.RetVal(QStringLiteral("Email%1").arg(k)).toString();
        if (k == 1 || indirizzo.trimmed().isEmpty())
            indirizzo = lib.RetVal(QStringLiteral("Email")).toString();
    }
    // The field is written even when the address found is empty.
    if (piNoScrivi == 0 && campo)
        campo->setText(indirizzo);
    // Tells the column picked, not the source of the address: a blank "Email2" cell gives 2
    // although the address came from the preferred kind. The last character is the number, and
    // "Email" alone has none, hence its own case.
    if (campoRisposta.compare(QLatin1String("Email"), Qt::CaseInsensitive) == 0)
        piColonna = 1;
    else if (cellaEmail) {
        bool ok = false;
        const int n = campoRisposta.right(1).toInt(&ok);
        piColonna = static_cast<int16_t>(ok ? n : 0);
    }
    return indirizzo;
}

} // namespace pn
