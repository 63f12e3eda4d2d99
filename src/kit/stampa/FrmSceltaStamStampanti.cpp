// The printer frame of the print-choice dialog: the printer and its port, the tray and the paper,
// and the port that receives a fixed-length print.

#include "kit/stampa/FrmSceltaStam.h"

#include "common/Clessidra.h"
#include "contesto/Messaggi.h"
#include "kit/stampa/MotoreStampa.h"
#include "kit/stampa/OpzStampa.h"
#include "kit/stampa/ParametriPdfEmail.h"
#include "kit/ui/CodiciTasti.h"
#include "kit/ui/EventiInSospeso.h"
#include "platform/util/ErroreVb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <exception>

namespace pn {

namespace {

bool StessoNome(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A name as the driver's field holds it: up to its first NUL, at most `campo` characters.
QString NomeDiCampo(const QString &nome, int campo)
{
    const qsizetype nul = nome.indexOf(QChar(0));
    return (nul >= 0 ? nome.left(nul) : nome).left(campo);
}

// The list's first item and the driver's entries; the number rides with each item, so that the
// choice never depends on how the item's text reads.
void Elenca(QComboBox *lista, const QList<QPair<int32_t, QString>> &voci)
{
    lista->clear();
    lista->addItem(QString::fromUtf8(testisceltastam::NessunaImpostazione), 0);
    for (const auto &[numero, testo] : voci)
        lista->addItem(testo, numero);
}

// The last item whose number is `numero`; the first item when none is.
int Indice(const QComboBox *lista, int32_t numero)
{
    int scelta = 0;
    for (int i = 1; i < lista->count(); ++i)
        if (lista->itemData(i).toInt() == numero)
            scelta = i;
    return scelta;
}

} // namespace

void FrmSceltaStam::GriPri_Click()
{
    if (GriPri->currentRow() >= 0)
        ScegliStampante(false);
}

void FrmSceltaStam::GriPri_KeyDown(int16_t &KeyCode, int16_t &Shift)
{
    Q_UNUSED(Shift)
    if (KeyCode == tasti::Invio)
        GriPri_Click();
}

void FrmSceltaStam::ScegliStampante(bool pbPredefinita)
{
    if (!ogOpzSta)
        return;
    if (!pbPredefinita) {
        const int riga = GriPri->currentRow();
        const QString nome = GriPri->item(riga, 1) ? GriPri->item(riga, 1)->text() : QString();
        const QString porta = GriPri->item(riga, 2) ? GriPri->item(riga, 2)->text() : QString();
        // The PDF printer is the engine's own writer: choosing it asks for the PDF of the print,
        // in its file, as "Nome file Pdf autom." does.
        if (StampantePdf(nome) && StessoNome(nome, StampantePdfOfferta(amb_)) && !ChePdfAutom->isHidden()) {
            ChePdfAutom->setChecked(true);
            ChePdfAutom_Click();
            ImpostaCboCassetti();
            ImpostaCboTipoCarta();
            VisStaAttuale();
            return;
        }
        // A refused printer changes nothing: the options keep the printer, tray and paper that
        // the lists still show.
        if (!CambiaStampantePred(amb_, nome, true, ogOpzSta->NomeStampanteOpz()))
            return;
        ogOpzSta->ScriviValore(QStringLiteral("NumCassetto"), tipovalore::Variante, 0);
        ogOpzSta->ScriviValore(QStringLiteral("NumTipoCarta"), tipovalore::Variante, 0);
        ogOpzSta->NomeStampanteLet(nome);
        ogOpzSta->NomePortaLet(porta);
    } else {
        QString nome, nonTrovata, porta;
        try {
            LeggiStampantePred(amb_, nome, nonTrovata, porta);
        } catch (const std::exception &) {
            porta.clear();
        }
        ogOpzSta->ScriviValore(QStringLiteral("NumCassetto"), tipovalore::Variante, 0);
        ogOpzSta->ScriviValore(QStringLiteral("NumTipoCarta"), tipovalore::Variante, 0);
        ogOpzSta->NomeStampanteLet(QString());
        ogOpzSta->NomePortaLet(porta);
    }
    lasciaPdf();
    ImpostaCboCassetti();
    ImpostaCboTipoCarta();
    VisStaAttuale();
}

// Another printer chosen while the print was to go to the PDF printer: the print no longer
// makes a PDF, nor sends one.
void FrmSceltaStam::lasciaPdf()
{
    if (!ChePdfAutom->isChecked())
        return;
    // The engine writes the PDF itself: its PDF printer is there with or without the toolkit.
    const QString pdf
        = parametroSi(QStringLiteral("UsaPdf995")) ? QStringLiteral("PDF995") : QStringLiteral("PDFCreator");
    if (!StampantePdf(pdf))
        return;
    mbInAttivazione = true;
    ChePdfAutom->setChecked(false);
    ogOpzSta->ScriviValore(QStringLiteral("PdfAutomAbil"), tipovalore::Variante, false);
    CheInviaEmail->setChecked(false);
    CheInviaEmail->setEnabled(false);
    ogOpzSta->ScriviValore(QStringLiteral("EmailInvia"), tipovalore::Variante, false);
    LasciaEventiInSospeso();
    mbInAttivazione = false;
}

void FrmSceltaStam::ComUsaDef_Click()
{
    if (!ogOpzSta)
        return;
    const int16_t tipo = ogOpzSta->StaVidOpz();
    if (tipo == tipostampa::Stampante) {
        if (ChePdfAutom->isChecked()) {
            ChePdfAutom->setChecked(false);
            return;
        }
        QString nome, nonTrovata, porta;
        bool errore = false;
        try {
            UsaStampantePred(amb_, nome, nonTrovata, porta);
        } catch (const std::exception &) {
            errore = true;
        }
        if (amb_.stato.giModoStampante == 1 && (nome.isEmpty() || errore)) {
            MsgStampantePredMancante(
                amb_, QStringLiteral("NomeStampante"), nonTrovata, ogOpzSta->NomeStampa());
            return;
        }
        ScegliStampante(true);
        return;
    }
    if (tipo != tipostampa::LunghezzaFissa)
        return;
    QString nome, nonTrovata, porta;
    const std::optional<StampanteToolkit> predefinita = LeggiStampantePred(amb_, nome, nonTrovata, porta);
    if (!predefinita) {
        MsgStampantePredMancante(amb_, QStringLiteral("FisFileName"), nonTrovata, ogOpzSta->NomeStampa());
        return;
    }
    destinazioneFissa(*predefinita);
}

void FrmSceltaStam::griPorte_Click()
{
    const int riga = GriPorte->currentRow();
    if (!ogOpzSta || riga < 0 || !GriPorte->item(riga, 0))
        return;
    const std::vector<StampanteToolkit> toolkit = amb_.backend.ElencoToolkit();
    const int indice = GriPorte->item(riga, 0)->text().toInt();
    if (indice < 0 || indice >= static_cast<int>(toolkit.size()))
        return;
    destinazioneFissa(toolkit[static_cast<size_t>(indice)]);
}

// The fixed-length print goes to this printer: to its network name, or to its port.
void FrmSceltaStam::destinazioneFissa(const StampanteToolkit &stampante)
{
    ogOpzSta->FisFileNameLet(VerifStampanteRete(amb_, stampante) ? stampante.DeviceName : stampante.Port);
    LabFileStampaFis->setText(ogOpzSta->FisFileNameOpz());
    ogOpzSta->FisStampanteLet(true);
    VisStaAttuale();
}

// The printer whose trays and papers the lists offer: the options' one, else the current one.
QString FrmSceltaStam::stampanteDelleListe(bool *corrente) const
{
    const bool vuota = ogOpzSta->NomeStampanteOpz().trimmed().isEmpty();
    if (corrente)
        *corrente = vuota;
    return vuota ? StampanteCorrente(amb_).DeviceName : ogOpzSta->NomeStampanteOpz();
}

// Runs `riempi` over the printer of the lists (`corrente`: the current one), its name and port,
// under the hourglass; an error is shown and leaves the list as it is.
void FrmSceltaStam::riempiPerStampante(
    const std::function<void(const QString &nome, const QString &porta, bool corrente)> &riempi)
{
    if (!ogOpzSta)
        return;
    Clessidra(true);
    try {
        bool corrente = false;
        const QString nome = stampanteDelleListe(&corrente);
        const QString porta = corrente ? StampanteCorrente(amb_).Port : ogOpzSta->NomePortaOpz();
        riempi(nome, porta, corrente);
    } catch (const ErroreVb &e) {
        mbRiempimento = false;
        Clessidra(false);
        MostraErrore(amb_.msg, e.descrizione, e.numero);
        return;
    }
    Clessidra(false);
}

void FrmSceltaStam::ImpostaCboCassetti()
{
    riempiPerStampante([this](const QString &nome, const QString &porta, bool) {
        const bool tutte = msStampantiNoCassetti.compare(QLatin1String("tutte"), Qt::CaseInsensitive) == 0;
        const bool esclusa = tutte
            || msStampantiNoCassetti.contains(
                QLatin1Char(',') + nome + QLatin1Char(','), Qt::CaseInsensitive);
        QList<QPair<int32_t, QString>> voci;
        if (!esclusa) {
            for (const VoceStampante &v : amb_.backend.Cassetti(nome, porta))
                voci.append(
                    { v.numero, QStringLiteral("%1 - %2").arg(v.numero, 6).arg(NomeDiCampo(v.nome, 24)) });
        }
        mbRiempimento = true;
        Elenca(cboCassetti, voci);
        labCassetti->setVisible(!voci.isEmpty());
        cboCassetti->setVisible(!voci.isEmpty());
        cboCassetti->setCurrentIndex(
            Indice(cboCassetti, ogOpzSta->ValoreIntero(QStringLiteral("NumCassetto"))));
        mbRiempimento = false;
        cboCassetti_Click();
    });
}

void FrmSceltaStam::ImpostaCboTipoCarta()
{
    riempiPerStampante([this](const QString &nome, const QString &porta, bool corrente) {
        int32_t attuale = -1;
        if (corrente) {
            attuale = StampanteCorrente(amb_).PaperSize;
        } else {
            for (const StampanteToolkit &s : amb_.backend.ElencoToolkit())
                if (StessoNome(s.DeviceName, nome))
                    attuale = s.PaperSize;
        }
        riempiCarte(amb_.backend.Carte(nome, porta), attuale);
    });
}

// `attuale`: the paper the printer has set now; -1 when it is not known.
void FrmSceltaStam::riempiCarte(const std::vector<VoceStampante> &carte, int32_t attuale)
{
    QList<QPair<int32_t, QString>> voci;
    for (const VoceStampante &c : carte) {
        QString testo = QStringLiteral("%1 - %2").arg(c.numero).arg(NomeDiCampo(c.nome, 64));
        if (attuale >= 0 && c.numero == attuale)
            testo += QStringLiteral(" (ATTUALE)");
        voci.append({ c.numero, testo });
    }
    mbRiempimento = true;
    Elenca(cboTipoCarta, voci);
    cboTipoCarta->setCurrentIndex(
        Indice(cboTipoCarta, ogOpzSta->ValoreIntero(QStringLiteral("NumTipoCarta"))));
    mbRiempimento = false;
    cboTipoCarta_Click();
}

void FrmSceltaStam::sceltaInLista(QComboBox *lista, const QString &chiave)
{
    if (!ogOpzSta || mbRiempimento)
        return;
    const int i = lista->currentIndex();
    const int32_t valore = i <= 0 ? 0 : lista->itemData(i).toInt();
    ogOpzSta->ScriviValore(chiave, tipovalore::Variante, valore);
    VisStaAttuale();
}

void FrmSceltaStam::cboCassetti_Click()
{
    sceltaInLista(cboCassetti, QStringLiteral("NumCassetto"));
}

void FrmSceltaStam::cboTipoCarta_Click()
{
    sceltaInLista(cboTipoCarta, QStringLiteral("NumTipoCarta"));
}

} // namespace pn
