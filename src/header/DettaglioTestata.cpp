// The door between the header and the line editors: the header saved when needed, the entry
// locked and copied into the working lines, line 1 of a new invoice, the members of the editor,
// and on the way back the entry unlocked, read again and handed on.

#include "header/DettaglioTestata.h"

#include "header/CancellaTestata.h"
#include "store/CancellaMovimento.h"

#include "common/Decodifica.h"
#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "fattura/frmPNDettFat.h"
#include "header/frmPNTest.h"
#include "kit/ui/PaginaComandi.h"
#include "kit/ui/PuntatoreMouse.h"
#include "kit/ui/SopraApritore.h"
#include "platform/db/Catalogo.h"
#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/Transazioni.h"
#include "platform/util/CodiciConto.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "regole/ArrotondamentoIva.h"
#include "righe/frmPNDettDiv.h"
#include "scadenze/ScadenzeInPagamento.h"
#include "store/ComLock.h"
#include "store/ControlliDate.h"
#include "store/ControparteMovimento.h"
#include "store/CopiaMovimenti.h"
#include "store/CopieLavoro.h"
#include "store/LettureMovimento.h"
#include "store/MonetaCorrente.h"
#include "store/RigheAutomatiche.h"
#include "store/ScrittureMovimento.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

namespace pn {

StatoDettaglioTestata::StatoDettaglioTestata() = default;
StatoDettaglioTestata::~StatoDettaglioTestata() = default;

namespace {

bool inElenco(const QString &valore, const char *elenco)
{
    return QString::fromLatin1(elenco).contains(
        QLatin1Char(',') + valore.trimmed() + QLatin1Char(','), Qt::CaseInsensitive);
}

QString tabellaScad(const frmPNTest &f)
{
    return Vuoto(f.osFilePNScad) ? QStringLiteral("Scadenze") : f.osFilePNScad;
}

QString tabellaPagScadApp(const frmPNTest &f)
{
    return Vuoto(f.osFilePNPagScadApp) ? QStringLiteral("ScadPnApp") : f.osFilePNPagScadApp;
}

void Avviso(const QString &testo)
{
    frmMsgCom::msgCom(testo, QStringLiteral("&Ok"), std::nullopt, std::nullopt, std::nullopt, 80, false, 600,
        std::nullopt, 1);
}

} // namespace

// --- rules ---------------------------------------------------------------------------------------

ContoTre ContropartitaFattura(const ContoTre &controparte, const ContoTre &causale)
{
    if (Vuoto(controparte.gruppo) || Vuoto(controparte.mastro) || Vuoto(controparte.conto))
        return causale;
    return controparte;
}

ContoTre ContoIvaFattura(const QString &ivaPerCassa, const ContoTre &iva, const ContoTre &ivaCassa)
{
    return UgualeRidotto(ivaPerCassa, "S") ? ivaCassa : iva;
}

Ritenuta RitenutaFattura(const DatiRitenuta &d)
{
    const bool fattura = (UgualeRidotto(d.tipoReg, "A") && UgualeRidotto(d.segnoPrinc, "A"))
        || (UgualeRidotto(d.segnoPrinc, "D") && UgualeRidotto(d.tipoReg, "V"));
    const bool percentuale = d.percCausale > 0 || d.percControparte > 0 || d.percDitta > 0;
    const bool a = fattura && percentuale && d.soggetta;
    if (!a || !(d.automatica == 1 || (d.automatica == 2 && !Vuoto(d.causaleRitenuta))))
        return {};
    Ritenuta r;
    r.automatica = d.automatica;
    r.causale = d.causaleRitenuta;
    r.percentuale = d.percControparte > 0 ? d.percControparte
        : d.percCausale > 0               ? d.percCausale
                                          : d.percDitta;
    return r;
}

bool CreoScadFattura(
    bool pbNuova, const QString &obbCondPag, const QString &tipoArcPn, const QString &fattCreaScad)
{
    return pbNuova && UgualeRidotto(obbCondPag, "S") && !UgualeRidotto(tipoArcPn, "F")
        && (UgualeRidotto(fattCreaScad, "S") || !UgualeRidotto(tipoArcPn, "A"));
}

bool GestScadFattura(const QString &tipoCausale, const QString &tipoArcPn)
{
    return (UgualeRidotto(tipoCausale, "IS") || UgualeRidotto(tipoCausale, "PS"))
        && UgualeRidotto(tipoArcPn, "N");
}

int16_t AbilRWFattura(const QString &statoGio, int16_t abilRWTestata)
{
    return !Vuoto(statoGio) || abilRWTestata == 0 ? 0 : abilRWTestata;
}

int16_t AbilRWDiversi(const QString &statoGio, int16_t statoPagina, bool pagInc, int16_t abilRWTestata)
{
    return !Vuoto(statoGio) || statoPagina == 0 || pagInc ? 0 : abilRWTestata;
}

bool NienteScadDopoFattura(const QString &obbCondPag, bool pbModif, bool pbInIns, bool pbIncAutom)
{
    return !UgualeRidotto(obbCondPag, "S") || (!pbModif && !pbInIns) || pbIncAutom;
}

bool ScadDopoDiversi(bool pbCreoScad, const QString &regInsoluto, bool pbModif)
{
    return pbCreoScad || (UgualeRidotto(regInsoluto, "S") && pbModif);
}

// --- the window ----------------------------------------------------------------------------------

namespace {

// Step 1 of both hand-overs: a changed header is saved first. True to go on.
bool SalvaPrimaDelDettaglio(frmPNTest &f)
{
    if (!f.InVar())
        return true;
    QAction *salva = f.Pulsante(QStringLiteral("Salva"));
    if (!salva || !salva->isEnabled()) {
        Avviso(QStringLiteral("Dati modificati ma salvataggio disabilitato.\r\n"
                              "Annullare le modifiche prima di passare nel dettaglio"));
        return false;
    }
    const int16_t modo = f.ModoCorrente();
    f.ButtonComando(QStringLiteral("Salva"));
    // Saving a new header has already handed the entry over.
    return modo != 2 && !f.InVar();
}

// A hand-over that stops before anything opened ends the command as any other does.
void FineComando(frmPNTest &f)
{
    ImpostaPuntatoreSchermo(puntatore::Predefinito);
    if (!f.mbInScarico)
        f.timComPag.Avvia(f.miTimAzione);
}

// Step 5: the lock and the working copy. Line 1 of an invoice (`pbRigaUno`) is written from the
// header's boxes in the same unit of work, so that no entry ever stands at the last step of its load
// without it: always for a new entry (`pbNuovo`), else only when the box holds the customer or
// supplier the operator gave. One written by an earlier hand-over of the entry stays, unless the
// box now holds another customer or supplier (or black-list supplier); the lines it left take the
// header's protocol and document, and the cost centre its save had them follow, and the due dates
// it staged of another account than the box's are given back (`pbScad`): what the editor shows is
// what is posted. `psRipreso` receives the step of this user's own lock taken back from a program
// of his that is gone, empty for any other. False when the entry is in use or the copy failed; a
// lock taken by the save of a changed rate is not kept then.
bool CaricaDettaglio(frmPNTest &f, bool pbScad, bool pbNuovo, bool pbRigaUno, QString &psRipreso)
{
    const Utilita &u = ggUtil();
    const int16_t anno = u.CIntero(f.txt(20)->text());
    const int32_t numReg = u.CLungo(f.txt(10)->text());
    std::optional<CentroDiCostoInLavoro> &centro = f.dettaglio.mCentroDiCostoInLavoro;
    const bool centroSuo = centro && centro->anno == anno && centro->numReg == numReg;
    std::function<void()> rigaUno;
    if (pbRigaUno)
        rigaUno = [&] {
            if (!pbNuovo && Vuoto(f.txt(150)->text()))
                return;
            const Contesto &ctx = gContesto();
            const RigaClieForn riga = f.RigaClieFornTestata();
            RiscriviRigaClieForn(ctx, ggComLock(), f.msRecLock, f.osFilePNDetApp, riga);
            if (centroSuo)
                AggCambioCDCInLavoro(ctx, *centro);
            if (pbScad) {
                QString gruppo, mastro, conto;
                DividiConto(riga.conto.trimmed(), gruppo, mastro, conto);
                RilasciaScadAppAltroConto(
                    ctx, anno, numReg, tabellaScad(f), tabellaPagScadApp(f), gruppo, mastro, conto);
            }
        };
    const bool caricato = CaricaMovInApp(anno, numReg, f.osFilePNDet, f.osFilePNDetApp, f.miAggTest,
        f.msRecLock, QStringLiteral("0"), QStringLiteral("1"), pbScad, tabellaScad(f), tabellaPagScadApp(f),
        f.txt(200)->text(), f.osTipoGestMovPN, pbNuovo, rigaUno, &psRipreso);
    if (caricato && centroSuo)
        centro.reset();
    if (!caricato && f.miAggTest >= 2) {
        SbloccaMov(f.msRecLock);
        f.miAggTest = 0;
    }
    return caricato;
}

// Step 7: the working lines follow a changed exchange rate. False when they could not: the
// hand-over stops, the working copy and the lock go, rather than open lines at the old rate.
bool CambioNelleRighe(frmPNTest &f)
{
    if (f.miAggTest != 2)
        return true;
    const Utilita &u = ggUtil();
    CambioMovimento c;
    c.tabellaApp = f.osFilePNDetApp;
    c.anno = u.CIntero(f.txt(20)->text());
    c.numReg = u.CLungo(f.txt(10)->text());
    c.cambio = f.txt(210)->text();
    c.operMoneta = f.moneta.msOperMoneta;
    c.moneta = f.txt(200)->text();
    c.tipoDett = f.causale.msTipoDett;
    bool fatto = false;
    try {
        fatto = AggTestMovCambio(gContesto(), MessaggiProgramma(), ggComLock(), f.msRecLock, c);
    } catch (const ErroreVb &e) {
        frmMsgCom::MsgErrfrm(e);
    }
    if (fatto)
        return true;
    // A lock found gone has been told: there is no working copy of this program's to delete.
    if (!ggComLock().NonPiuTenuto(f.msRecLock))
        try {
            CancellaCopiaDiLavoro(gContesto(), MessaggiProgramma(), ggComLock(), f.msRecLock, c.anno,
                c.numReg, { f.osFilePNDetApp, f.osFilePNIvaApp, QString(), QString() });
        } catch (const ErroreVb &e) {
            frmMsgCom::MsgErrfrm(e);
        }
    SbloccaMov(f.msRecLock);
    f.miAggTest = 0;
    return false;
}

// The entry read again without the component's question.
void RileggiMovimento(frmPNTest &f)
{
    if (f.impostazioni.mbTornaInIns)
        f.mbAggDett = false;
    const QVariant msgAnn = f.ogComPag->LeggiOpzione(QStringLiteral("MsgAnn"), 12);
    f.ogComPag->ScriviOpzione(QStringLiteral("MsgAnn"), 12, QStringLiteral("N"));
    try {
        f.ButtonComando(QStringLiteral("Annulla"));
    } catch (...) {
        if (f.ogComPag)
            f.ogComPag->ScriviOpzione(QStringLiteral("MsgAnn"), 12, msgAnn);
        f.mbAggDett = true;
        throw;
    }
    if (f.ogComPag)
        f.ogComPag->ScriviOpzione(QStringLiteral("MsgAnn"), 12, msgAnn);
    f.mbAggDett = true;
}

// The header of `m` in the books without lines of its own; nothing when the server cannot tell.
std::optional<bool> SenzaRigheInContabilita(const MovimentoDaCancellare &m)
{
    try {
        return TestataSenzaRighe(gContesto(), m);
    } catch (const ErroreVb &) {
        return std::nullopt;
    }
}

QString NomeRegistrazione(const MovimentoDaCancellare &m)
{
    return QStringLiteral("La registrazione n. %1 dell'anno %2").arg(m.numReg).arg(m.anno);
}

// After the take-back of a new entry: a header the delete could not reach (the server lost) is
// deleted at the next command, and the operator is told, so that he does not record it twice.
void DopoPresaIndietro(frmPNTest &f, const MovimentoDaCancellare &m)
{
    const std::optional<bool> rimasta = SenzaRigheInContabilita(m);
    if (rimasta && !*rimasta)
        return;
    f.dettaglio.mRipresaSospesa = m;
    Avviso(NomeRegistrazione(m)
        + (rimasta ? QStringLiteral(" non è stata salvata ma è rimasta senza righe, perché il server non "
                                    "risponde: sarà cancellata appena il server torna disponibile.")
                   : QStringLiteral(" non è stata salvata; se è rimasta senza righe, perché il server non "
                                    "risponde, sarà cancellata appena il server torna disponibile.")));
}

// A waiting entry held by `detentore`, told as far as it is known: saved without lines when its
// save is known committed; else its number may have gone to another station's entry.
QString TestoInUsoAltrove(const NuovaInAttesa &attesa, const QString &detentore)
{
    const QString chi
        = detentore.trimmed().isEmpty() ? QStringLiteral("un altro utente") : detentore.trimmed();
    if (attesa.salvata)
        return NomeRegistrazione(attesa.mov) + QStringLiteral(" è stata salvata senza righe ed è in uso da: ")
            + chi
            + QStringLiteral(
                ". Se nessuno la sta usando, sbloccarla con l'utility e riaprirne le righe dalla "
                "testata per completarla, oppure cancellarla.");
    return NomeRegistrazione(attesa.mov) + QStringLiteral(" è in uso da: ") + chi
        + QStringLiteral(
            ". Il server non ha confermato il salvataggio fatto qui: se la registrazione in uso "
            "non è quella registrata qui, questa non è stata salvata. Verificarlo prima di registrarla di "
            "nuovo.");
}

// Whether a line editor holds the entry: shown, it hands the entry back when it closes.
bool EditoreMostrato(const frmPNTest &f)
{
    const auto *fat = dynamic_cast<const QWidget *>(f.dettaglio.mfrmDettFat.get());
    return (f.dettaglio.mfrmDettDiv && f.dettaglio.mfrmDettDiv->isVisible()) || (fat && fat->isVisible());
}

// The entry `m` waiting for the server, with the boxes of the header that only its line 1 keeps.
NuovaInAttesa InAttesa(const frmPNTest &f, const MovimentoDaCancellare &m, bool salvata)
{
    const BoxRigaUno b = BoxRigaUnoDi(f);
    return { m, b.clieForn, b.totDocumMon, b.totDocum, b.fornBlackList, salvata };
}

// The return of an editor that never showed for a new entry: the entry taken back whole.
void PresaIndietroNuova(frmPNTest &f, bool fattura)
{
    bool agg = false, inIns = true, modif = false, altro = false;
    f.dettaglio.oiInDett = 1;
    if (fattura) {
        double imposta = 0;
        f.DopoGestDettaglio(agg, inIns, modif, altro, imposta);
    } else {
        f.DopoGestDettaglioDiv(agg, inIns, altro, modif);
    }
}

// A new entry whose lines did not open. When its hand-over met the server gone (a link lost, or
// not to be had again, since `persiPrima`), the entry stays as saved, lock and all, and goes back
// to its operator's editor once the server answers: taken back now, or at his next command, it
// would leave a hole in its register's protocols and in the registration numbers, which other
// stations draw past meanwhile. A failure of its own, with the server there, takes it back whole:
// left behind, its header would stand in the books without lines, held by nobody's editor.
void NuovaNonAperta(frmPNTest &f, bool fattura, uint64_t persiPrima)
{
    if (gContesto().Db().CollegamentiPersi() == persiPrima) {
        PresaIndietroNuova(f, fattura);
        return;
    }
    const MovimentoDaCancellare m = MovimentoMostrato(f);
    f.dettaglio.mConsegnaSospesa = InAttesa(f, m, true);
    f.dettaglio.oiInDett = -1;
    f.setEnabled(true);
    Avviso(NomeRegistrazione(m)
        + QStringLiteral(" non è completa: le sue righe non si sono aperte perché il server non risponde. "
                         "Saranno riaperte appena il server torna disponibile, per completarla o "
                         "abbandonarla."));
    FineComando(f);
}

// A new entry whose hand-over an error breaks before its editor shows goes as when its lines
// cannot open. The error is told first.
template<typename C> void ConsegnaNuova(frmPNTest &f, bool nuova, bool fattura, C &&consegna)
{
    if (!nuova) {
        consegna();
        return;
    }
    const uint64_t persi = gContesto().Db().CollegamentiPersi();
    try {
        consegna();
    } catch (const ErroreVb &e) {
        if (EditoreMostrato(f))
            throw;
        frmMsgCom::MsgErrfrm(e);
        // Half loaded, it must not stay among the loaded windows.
        if (!fattura)
            f.dettaglio.mfrmDettDiv.reset();
        NuovaNonAperta(f, fattura, persi);
    }
}

// The lock of the entry to hand back, this window's: carried on while its handle holds it, else
// taken anew (this program's own row, whose release went with the link, gives way to it), or taken
// on at its step when it is this user's own row that no program holds any more (the window's
// handle went on to the next entry saved meanwhile). False when somebody else holds the entry, who
// is put in `detentore`; nothing when the server does not answer.
std::optional<bool> TieniBloccoNuova(frmPNTest &f, const MovimentoDaCancellare &m, QString &detentore)
{
    if (ggComLock().PassoTenuto(f.msRecLock, m.tipoGestione, m.anno, m.numReg))
        return true;
    SbloccaMov(f.msRecLock);
    const uint64_t persi = gContesto().Db().CollegamentiPersi();
    QString letto;
    try {
        if (ggComLock().BloccaORiprendi(QStringLiteral("0"), m.tipoGestione, m.anno, m.numReg, f.msRecLock,
                QStringLiteral("la Registrazione"), detentore, letto)
            == esitoblocco::Fatto)
            return true;
    } catch (const ErroreVb &e) {
        // The request's own failure: told, unless it is the server's silence; the entry waits.
        SbloccaMov(f.msRecLock);
        if (!ECollegamentoPerso(e))
            frmMsgCom::MsgErrfrm(e);
        return std::nullopt;
    }
    // The handle stands on somebody else's row, or on none: forgotten, nothing deleted.
    SbloccaMov(f.msRecLock);
    if (gContesto().Db().CollegamentiPersi() != persi)
        return std::nullopt;
    return false;
}

// The header shown stands in the books without a line of its own: an entry whose lines were never
// posted. False when the server cannot tell.
bool SenzaRigheMostrata(const frmPNTest &f)
{
    return SenzaRigheInContabilita(MovimentoMostrato(f)).value_or(false);
}

// Line 1 of the entry in hand already among its working lines; false when it cannot be read, and
// the write of it then tells why.
bool RigaUnoScritta(const frmPNTest &f)
{
    const Utilita &u = ggUtil();
    try {
        return RigaClieFornPresente(
            gContesto(), f.osFilePNDetApp, u.CIntero(f.txt(20)->text()), u.CLungo(f.txt(10)->text()));
    } catch (const ErroreVb &) {
        return false;
    }
}

// An interrupted invoice whose line 1 is missing and whose header's box holds no customer or
// supplier: its lines do not open, and the operator is asked for it in the box, which takes it
// for the line 1 the next hand-over writes.
void ChiediControparte(frmPNTest &f)
{
    Avviso(NomeRegistrazione(MovimentoMostrato(f))
        + QStringLiteral(" non è completa e manca la riga del cliente o del fornitore (riga 1): indicarlo "
                         "nella testata e riaprire le righe (Dettaglio) per completarla."));
    if (f.txt(150)->isEnabled() && f.txt(150)->isVisibleTo(&f))
        f.txt(150)->setFocus();
    FineComando(f);
}

// Once the return is over, whatever the header does next (a new entry, the due dates), its status
// bar says that the lines were posted, as it says that a header was saved.
class NotaContabilizzata
{
public:
    NotaContabilizzata(frmPNTest &f, bool pbAgg, bool pbInIns)
        : f_(f)
        , nuova_(pbInIns)
    {
        if (pbAgg)
            testo_ = QStringLiteral("Registrazione %1/%2 contabilizzata")
                         .arg(f.txt(20)->text().trimmed(), f.txt(10)->text().trimmed());
    }
    ~NotaContabilizzata()
    {
        if (testo_.isEmpty())
            return;
        f_.MostraNotaContab(testo_);
        // Going on to a new entry, now or once the due dates are closed, empties the page, status
        // bar included: the note is told again there.
        if (nuova_ && f_.impostazioni.mbTornaInIns)
            f_.dettaglio.msNotaContab = testo_;
    }
    NotaContabilizzata(const NotaContabilizzata &) = delete;
    NotaContabilizzata &operator=(const NotaContabilizzata &) = delete;

private:
    frmPNTest &f_;
    bool nuova_;
    QString testo_;
};

} // namespace

bool InserimentoInterrotto(const frmPNTest &f)
{
    const Utilita &u = ggUtil();
    try {
        return ggComLock()
            .PassoInterrotto(f.osTipoGestMovPN, u.CIntero(f.txt(20)->text()), u.CLungo(f.txt(10)->text()))
            .has_value();
    } catch (const ErroreVb &) {
        return false;
    }
}

BoxRigaUno BoxRigaUnoDi(const frmPNTest &f)
{
    return { f.txt(150)->text(), f.txt(230)->text(), f.txt(240)->text(), f.txt(300)->text() };
}

void MostraBoxRigaUno(frmPNTest &f, const BoxRigaUno &b)
{
    f.txt(150)->setText(b.clieForn);
    f.txt(230)->setText(b.totDocumMon);
    f.txt(240)->setText(b.totDocum);
    f.txt(300)->setText(b.fornBlackList);
    // Decoded as for any entry shown: the counterpart's kind and data are its own, not those of the
    // entry shown before, for the hand-over and the VAT rows of its lines.
    f.MostraClieForn(false);
    f.causale.msCodClieForn = f.txt(150)->text();
    f.MostraFornBlacklist(false);
}

bool MostraRigaUnoInLavoro(frmPNTest &f)
{
    const Utilita &u = ggUtil();
    std::optional<RigaClieForn> riga;
    try {
        riga = LeggiRigaClieForn(
            gContesto(), f.osFilePNDetApp, u.CIntero(f.txt(20)->text()), u.CLungo(f.txt(10)->text()));
    } catch (const ErroreVb &) {
        return false;
    }
    if (!riga)
        return false;
    MostraBoxRigaUno(f,
        { riga->conto, u.FormatoNumero(QVariant::fromValue(riga->importoMon), f.moneta.miNumDecMon),
            u.FormatoNumero(QVariant::fromValue(riga->importo), gContesto().monDitta.numDec),
            riga->contoBlackList });
    return true;
}

void MostraDettDopoSalva(frmPNTest &f)
{
    const BoxRigaUno b = BoxRigaUnoDi(f);
    f.MostraDett();
    if (UgualeRidotto(f.causale.msTipoDett, "F") && f.oGriglia.Modello().rowCount() == 0)
        MostraBoxRigaUno(f, b);
}

QString TestoProtocolloPerso(const frmPNTest &f, const ProtocolloPerso &p, bool pbCancellata)
{
    return TestoProtocolloPerso(
        MovimentoMostrato(f), f.txt(110)->text(), f.txt(120)->text(), p, pbCancellata);
}

QString TestoProtocolloPerso(const MovimentoDaCancellare &m, const QString &psPreDoc, const QString &psNumDoc,
    const ProtocolloPerso &p, bool pbCancellata)
{
    // Its protocol given back, or none: the registration number alone, which later entries passed.
    if (p.numero == 0)
        return NomeRegistrazione(m)
            + (pbCancellata
                    ? QStringLiteral(" è stata cancellata, ma il suo numero di registrazione è rimasto "
                                     "inutilizzato: mentre la domanda era aperta è stata numerata la "
                                     "registrazione successiva.")
                    : QStringLiteral(" sarà cancellata, ma il suo numero di registrazione resterà "
                                     "inutilizzato: nel frattempo è già stata numerata la registrazione "
                                     "successiva."));
    const auto numero = [](const QString &pref, const QString &n) {
        const QString prefisso = pref.trimmed();
        return prefisso.isEmpty() || prefisso == u"." ? n.trimmed() : prefisso + u'/' + n.trimmed();
    };
    const QString registro = p.tipoReg == u"V" ? QStringLiteral("vendite")
        : p.tipoReg == u"A"                    ? QStringLiteral("acquisti")
        : p.tipoReg == u"C"                    ? QStringLiteral("corrispettivi")
                                               : p.tipoReg;
    QString testo = NomeRegistrazione(m)
        + (pbCancellata ? QStringLiteral(" è stata cancellata") : QStringLiteral(" sarà cancellata"))
        + QStringLiteral(", ma il suo protocollo ") + numero(p.pref, QString::number(p.numero))
        + QStringLiteral(" del registro IVA ") + registro
        + (p.noteCredito ? QStringLiteral(" (note di credito)") : QString()) + QStringLiteral(" del ")
        + QString::number(p.anno);
    // A sale's document takes the protocol's number unless the operator gave it another.
    const QString preDoc = psPreDoc.trimmed();
    const QString numDoc = psNumDoc.trimmed();
    const bool segue = !numDoc.isEmpty() && numDoc == QString::number(p.numero)
        && (preDoc == p.pref || ((preDoc.isEmpty() || preDoc == u".") && p.pref.isEmpty()));
    if (segue)
        testo += QStringLiteral(", con il numero di documento ") + numero(preDoc, numDoc) + u',';
    testo
        += pbCancellata ? QStringLiteral(" è rimasto inutilizzato") : QStringLiteral(" resterà inutilizzato");
    // A later entry of the year numbered meanwhile leaves its registration number a gap too.
    if (p.numReg > 0)
        testo += QStringLiteral(", come il numero di registrazione ") + QString::number(p.numReg);
    return testo
        + (pbCancellata
                ? QStringLiteral(": mentre la domanda era aperta il registro ha assegnato il protocollo "
                                 "successivo.")
                : QStringLiteral(": nel frattempo il registro ha già assegnato il protocollo "
                                 "successivo."));
}

QString TestoProtocolloPerso(const frmPNTest &f)
{
    std::optional<ProtocolloPerso> p;
    try {
        p = ProtocolloNonRestituito(gContesto(), MovimentoMostrato(f));
    } catch (const ErroreVb &) {
        return {};
    }
    return p ? TestoProtocolloPerso(f, *p, false) : QString();
}

QString AvvisaProtocolloPerso(frmPNTest &f)
{
    QString testo = TestoProtocolloPerso(f);
    f.cancella.mbProtocolloAvvisato = !testo.isEmpty();
    return testo;
}

void frmPNTest::MostraNotaContab(const QString &testo)
{
    dettaglio.msNotaInVista = testo;
    MostraInBarraStato(testo);
}

void frmPNTest::TogliNotaContab()
{
    if (dettaglio.msNotaInVista.isEmpty())
        return;
    if (staBarra_->currentMessage() == dettaglio.msNotaInVista)
        MostraInBarraStato(QString());
    dettaglio.msNotaInVista.clear();
}

namespace {

// A new entry given up by an editor that found the entry's lock no longer this program's (the
// administrator's utility deleted it, or another program holds the number now; the editor said
// so): nothing of it is this window's to delete. The handle is forgotten and the page shows what
// the books now hold under the number. True when so, the return then over.
bool LasciataSenzaBlocco(frmPNTest &f)
{
    if (!ggComLock().NonPiuTenuto(f.msRecLock))
        return false;
    SbloccaMov(f.msRecLock);
    f.dettaglio.oiInDett = -1;
    try {
        RileggiMovimento(f);
    } catch (const ErroreVb &e) {
        frmMsgCom::MsgErrfrm(e);
    }
    FineComando(f);
    return true;
}

// Steps 1 to 3 of both returns. False when the entry was a new one left without lines: it is gone
// with its working lines and its lock, and the return is over.
bool InizioRitorno(frmPNTest &f, bool pbAgg, bool pbInIns)
{
    f.setEnabled(true);
    f.show();
    f.activateWindow();
    f.dettaglio.olPosDett = -1;
    const Utilita &u = ggUtil();
    const int16_t anno = u.CIntero(f.txt(20)->text());
    const int32_t numReg = u.CLungo(f.txt(10)->text());

    if (!pbAgg && pbInIns) {
        if (LasciataSenzaBlocco(f))
            return false;
        // The lock goes with the header, in the delete's unit of work, and so does the working
        // copy: given back first, a moment would leave the header without it.
        const MovimentoDaCancellare m = MovimentoMostrato(f);
        f.cancella.mbCancAutom = true;
        f.cancella.mbRinunciaNuova = true;
        try {
            f.ButtonComando(QStringLiteral("Cancella"));
        } catch (...) {
            f.cancella.mbCancAutom = false;
            f.cancella.mbRinunciaNuova = false;
            f.dettaglio.oiInDett = -1;
            SbloccaMov(f.msRecLock);
            DopoPresaIndietro(f, m);
            throw;
        }
        f.cancella.mbCancAutom = false;
        f.cancella.mbRinunciaNuova = false;
        // A delete refused leaves the entry as before, free.
        SbloccaMov(f.msRecLock);
        DopoPresaIndietro(f, m);
        FineComando(f);
        f.dettaglio.oiInDett = -1;
        return false;
    }

    if (pbAgg
        && f.txt(200)->text().trimmed().compare(gContesto().gsMonetaDitta.trimmed(), Qt::CaseInsensitive) != 0
        && !UgualeRidotto(f.txt(60)->text(), "S")) {
        bool nuovo = false;
        QString utente, gestione = QStringLiteral("M"), varie, letto;
        BloccaRecord(QStringLiteral("4"), QString(), 0, 0, nuovo, false, f.msRecLock,
            QStringLiteral("Il movimento"), utente, gestione, varie, false, QString(), 0, 0, 0, letto);
        AggMovMonCor(gContesto(), MessaggiProgramma(), anno, numReg, f.osFilePNTest, f.osFilePNDet,
            f.osFilePNIva, true);
    }
    return true;
}

// Step 9 of the invoice return, 8 of the general-ledger one.
void FineRitorno(frmPNTest &f)
{
    f.AbilPulsScad();
    ImpostaPuntatoreSchermo(puntatore::Predefinito);
    if (!f.mbInScarico)
        f.timComPag.Avvia(f.miTimAzione);
    f.dettaglio.oiInDett = -1;
}

// A return broken by an error (a server that does not answer): the editor is gone all the same,
// so the window comes back usable, with the entry's lock given back, before the error is told.
template<typename F> void Ritorno(frmPNTest &f, F &&passi)
{
    try {
        passi();
    } catch (...) {
        f.setEnabled(true);
        SbloccaMov(f.msRecLock);
        f.miAggTest = 0;
        FineRitorno(f);
        throw;
    }
}

} // namespace

bool frmPNTest::RiprendiNuovaSenzaRighe(bool pbUscendo)
{
    riprendiNuovaSenzaRighe();
    if (consegnaSospesa())
        return false;
    if (pbUscendo && dettaglio.mRipresaSospesa) {
        Avviso(NomeRegistrazione(*dettaglio.mRipresaSospesa)
            + QStringLiteral(" è rimasta senza righe, perché il server non risponde: cancellarla prima di "
                             "registrarla di nuovo."));
        dettaglio.mRipresaSospesa.reset();
    }
    if (pbUscendo && dettaglio.mConsegnaSospesa) {
        Avviso(NomeRegistrazione(dettaglio.mConsegnaSospesa->mov)
            + QStringLiteral(" non è completa perché il server non risponde: appena torna disponibile, "
                             "riaprirne le righe dalla testata (se risulta in uso, sbloccarla prima con "
                             "l'utility) per completarla o cancellarla."));
        dettaglio.mConsegnaSospesa.reset();
    }
    return true;
}

void frmPNTest::riprendiNuovaSenzaRighe()
{
    if (!dettaglio.mRipresaSospesa || dettaglio.mbInRipresa || DbConn::TransazioneAperta())
        return;
    const MovimentoDaCancellare m = *dettaglio.mRipresaSospesa;
    // The number held by this window's own lock is the entry in hand, saved afresh under the
    // number once the one given up was gone: never the one to delete.
    if (ggComLock().PassoTenuto(msRecLock, m.tipoGestione, m.anno, m.numReg)) {
        dettaglio.mRipresaSospesa.reset();
        return;
    }
    // Until the server answers, the command goes on and meets the server's silence on its own.
    const std::optional<bool> rimasta = SenzaRigheInContabilita(m);
    if (!rimasta)
        return;
    if (!*rimasta) {
        dettaglio.mRipresaSospesa.reset();
        return;
    }
    // Its working lines, which the take-back could not delete either, go with it, once its lock is
    // this program's: another program of the user may have opened it meanwhile.
    dettaglio.mbInRipresa = true;
    QString handle;
    AvvisiDopoUnita avvisi(MessaggiProgramma());
    const EsitoCancellazione esito = CancellaMovimento(gContesto(), avvisi, ggComLock(), m, handle);
    dettaglio.mbInRipresa = false;
    // Held by somebody: it is his now, to complete or give up, and the operator learns which entry
    // was not deleted rather than a refusal of a change he did not ask for.
    if (!esito.inUsoDa.isEmpty()) {
        avvisi.Scarta(0);
        dettaglio.mRipresaSospesa.reset();
        Avviso(NomeRegistrazione(m)
            + QStringLiteral(", rimasta senza righe, non è stata cancellata perché è in uso da: ")
            + esito.inUsoDa + u'.');
        return;
    }
    avvisi.Rilascia();
    // What the delete left unused is told of the entry deleted, whose document the boxes no longer
    // show.
    if (esito.fatto && esito.protocolloPerso)
        Avviso(TestoProtocolloPerso(m, QString(), QString(), *esito.protocolloPerso, true));
    const std::optional<bool> ancora = esito.fatto ? std::optional<bool>(false) : SenzaRigheInContabilita(m);
    if (!ancora)
        return;
    dettaglio.mRipresaSospesa.reset();
    if (*ancora)
        Avviso(NomeRegistrazione(m)
            + QStringLiteral(
                " è rimasta senza righe e non è stato possibile cancellarla: cancellarla prima di "
                "registrarla di nuovo."));
}

bool frmPNTest::consegnaSospesa(bool pbDettaNonSalvata)
{
    if (!dettaglio.mConsegnaSospesa || dettaglio.mbInRipresa || dettaglio.oiInDett > 0
        || DbConn::TransazioneAperta())
        return false;
    const NuovaInAttesa attesa = *dettaglio.mConsegnaSospesa;
    const MovimentoDaCancellare &m = attesa.mov;
    // Until the server answers, the command goes on and meets the server's silence on its own.
    const std::optional<bool> rimasta = SenzaRigheInContabilita(m);
    if (!rimasta)
        return false;
    dettaglio.mConsegnaSospesa.reset();
    if (!*rimasta) {
        // Gone, or given its lines elsewhere, meanwhile: nothing of it is this window's to keep.
        if (ggComLock().PassoTenuto(msRecLock, m.tipoGestione, m.anno, m.numReg))
            SbloccaMov(msRecLock);
        return false;
    }
    dettaglio.mbInRipresa = true;
    const struct Fine
    {
        bool &inRipresa;
        ~Fine() { inRipresa = false; }
    } fine { dettaglio.mbInRipresa };
    QString detentore;
    const std::optional<bool> tenuta = TieniBloccoNuova(*this, m, detentore);
    if (!tenuta) {
        dettaglio.mConsegnaSospesa = attesa;
        return false;
    }
    if (!*tenuta) {
        Avviso(TestoInUsoAltrove(attesa, detentore));
        return false;
    }
    const uint64_t persi = gContesto().Db().CollegamentiPersi();
    if (!mostraDaConsegnare(attesa)) {
        // With the server gone again, or with the operator keeping the page he is filling, it
        // waits for his next command; not found at all, it is nobody's entry any more.
        const bool paginaTenuta = ogComPag && ogComPag->Modo() != ModoPagina::Ricerca;
        if (gContesto().Db().CollegamentiPersi() != persi || paginaTenuta) {
            dettaglio.mConsegnaSospesa = attesa;
            return !paginaTenuta;
        }
        SbloccaMov(msRecLock);
        return true;
    }
    ++dettaglio.mlConsegne;
    // Told not saved a moment ago by the lost reading of its save, the operator learns otherwise.
    Avviso(NomeRegistrazione(m)
        + (pbDettaNonSalvata
                ? QStringLiteral(" risulta salvata: se ne aprono le righe, per completarla o abbandonarla.")
                : QStringLiteral(
                    " non è completa: se ne riaprono le righe, per completarla o abbandonarla.")));
    if (UgualeRidotto(causale.msTipoDett, "F"))
        GestDettaglioFat(1, false, 0);
    else
        GestDettaglioDiv(1, false, 0);
    return true;
}

bool frmPNTest::mostraDaConsegnare(const NuovaInAttesa &n)
{
    const MovimentoDaCancellare &m = n.mov;
    const Utilita &u = ggUtil();
    if (!ogComPag)
        return false;
    if (ogComPag->Modo() != ModoPagina::Visualizza || u.CIntero(txt(20)->text()) != m.anno
        || u.CLungo(txt(10)->text()) != m.numReg) {
        // Through the search, which asks before dropping what the page holds.
        if (ogComPag->Modo() != ModoPagina::Ricerca)
            ogComPag->CercaPagina(0, true);
        if (ogComPag->Modo() != ModoPagina::Ricerca)
            return false;
        if (!ogComPag->MostraRecord(
                QVariantMap { { QStringLiteral("Anno"), m.anno }, { QStringLiteral("NumReg"), m.numReg } }))
            return false;
        oiModo = Modo::Visualizza;
    }
    // The books hold these only on line 1, which the entry has not got yet: shown or read again,
    // the page has them as the operator typed them.
    MostraBoxRigaUno(*this, { n.clieForn, n.totDocumMon, n.totDocum, n.fornBlackList });
    return true;
}

void frmPNTest::PrendiIndietroNonMostrata(const MovimentoDaCancellare &m)
{
    // Only a header without lines is this entry's: a commit that did not happen may have left its
    // number to another entry meanwhile, which is not touched.
    const std::optional<bool> rimasta = SenzaRigheInContabilita(m);
    bool fatta = rimasta && !*rimasta;
    if (rimasta && *rimasta) {
        try {
            // The lock its save took is carried on by the delete and goes with the header.
            fatta = CancellaMovimento(gContesto(), MessaggiProgramma(), ggComLock(), m, msRecLock).fatto;
        } catch (const ErroreVb &e) {
            frmMsgCom::MsgErrfrm(e);
        }
    }
    SbloccaMov(msRecLock);
    if (fatta)
        Avviso(NomeRegistrazione(m) + QStringLiteral(" non è stata salvata."));
    else
        DopoPresaIndietro(*this, m);
    // Saved again, the entry draws its number afresh.
    txt(10)->setText(QStringLiteral("0"));
}

bool frmPNTest::ConsegnaNonMostrata(const MovimentoDaCancellare &m)
{
    // Saved again, the entry draws its number afresh; found in the books, the page shows it anew.
    txt(10)->setText(QStringLiteral("0"));
    const std::optional<bool> rimasta = SenzaRigheInContabilita(m);
    if (rimasta && !*rimasta) {
        // Only a header without lines is this entry's: a commit that did not happen may have left
        // its number to another entry meanwhile, which is not touched.
        Avviso(NomeRegistrazione(m) + QStringLiteral(" non è stata salvata."));
        return false;
    }
    dettaglio.mConsegnaSospesa = InAttesa(*this, m, false);
    if (!rimasta) {
        Avviso(NomeRegistrazione(m)
            + QStringLiteral(" potrebbe essere stata salvata senza righe, perché il server non risponde: in "
                             "tal caso sarà riaperta appena il server torna disponibile, per completarla o "
                             "abbandonarla."));
        return false;
    }
    return consegnaSospesa(true);
}

bool frmPNTest::VerPagInc()
{
    try {
        const Utilita &u = ggUtil();
        return ScadenzeIncassateDa(
                   gContesto(), tabellaScad(*this), u.CIntero(txt(20)->text()), u.CLungo(txt(10)->text()))
            > 0;
    } catch (const ErroreVb &e) {
        frmMsgCom::MsgErrfrm(e);
        // Unknown is treated as collected: the lines open read-only.
        return true;
    }
}

void frmPNTest::GestDettaglioFat(int16_t piDaIns, bool pbDopoDupl, int32_t piGestDupl)
{
    ConsegnaNuova(*this, piDaIns == 1, true, [&] { consegnaFat(piDaIns, pbDopoDupl, piGestDupl); });
}

void frmPNTest::consegnaFat(int16_t piDaIns, bool pbDopoDupl, int32_t piGestDupl)
{
    dettaglio.msNotaContab.clear();
    if (!SalvaPrimaDelDettaglio(*this))
        return;
    if (dettaglio.oiInDett > 0) {
        FineComando(*this);
        return;
    }
    // The editor is made afresh for each hand-over, so nothing of an earlier entry stays in its
    // window; a stand-in given by the factory is kept.
    if (!dettaglio.FabbricaDettFat)
        dettaglio.mfrmDettFat = std::make_unique<frmPNDettFat>(gContesto());
    else if (!dettaglio.mfrmDettFat)
        dettaglio.mfrmDettFat = dettaglio.FabbricaDettFat();
    const bool gestScad = GestScadFattura(causale.msTipoCausale, osTipoArcPn);
    const bool senzaRighe = !pbDopoDupl && piDaIns != 1 && SenzaRigheMostrata(*this);
    const bool interrotta = senzaRighe && InserimentoInterrotto(*this);
    // The header keeps no customer or supplier: an interrupted invoice without its line 1 waits for
    // the operator to give it in the header's box, as for a new invoice, before its lines open.
    if (interrotta && Vuoto(txt(150)->text()) && !RigaUnoScritta(*this)) {
        ChiediControparte(*this);
        return;
    }
    ControlloTrasferito();
    const uint64_t persi = gContesto().Db().CollegamentiPersi();
    QString ripreso;
    if (!pbDopoDupl && !CaricaDettaglio(*this, gestScad, piDaIns == 1, piDaIns == 1 || senzaRighe, ripreso)) {
        if (piDaIns == 1) {
            NuovaNonAperta(*this, true, persi);
            return;
        }
        AbilPulsScad();
        FineComando(*this);
        return;
    }
    // This user's insert, its hand-over broken by an interruption, is completed as a new one.
    const bool nuova = piDaIns == 1 || (interrotta && !ripreso.isEmpty());
    if (nuova && piDaIns != 1 && Vuoto(txt(150)->text()))
        MostraRigaUnoInLavoro(*this);

    const auto testo = [this](int i) { return txt(i)->text(); };
    const DatiMoneta mon = MonetaDettaglio(testo(200));
    MembriDettFat m;
    m.oiGestDupl = static_cast<int16_t>(piGestDupl);
    m.osTipoArcPn = osTipoArcPn;
    m.osTipoGestMovPN = osTipoGestMovPN;
    m.osFilePNTest = osFilePNTest;
    m.osFilePNDet = osFilePNDet;
    m.osFilePNDetApp = osFilePNDetApp;
    m.osFilePNIvaApp = osFilePNIvaApp;
    m.osFilePNIva = osFilePNIva;
    m.osFilePNScad = tabellaScad(*this);
    m.osFilePNPagScadApp = tabellaPagScadApp(*this);
    m.osFileNumera = osFileNumera;
    m.osParam = osParam;
    m.oiAggTest = miAggTest;
    m.osNumReg = testo(10);
    m.osDataReg = testo(30);
    m.osCausale = testo(40);
    m.osLabCausale = testo(50);
    m.osPreProt = testo(70);
    m.osNumProt = testo(80);
    m.osDataProt = testo(90);
    m.osPreDoc = testo(110);
    m.osNumDoc = testo(120);
    m.osDataDoc = testo(130);
    m.osClieForn = testo(150);
    m.osClieFornDesc = lab(150)->text();
    m.osClieFornLabel1 = label1.Esiste(150) ? label1(150)->text() : QString();
    m.oiTipoConto = controparte.miTipoConto;
    m.osMoneta = testo(200);
    m.osCambio = testo(210);
    m.osAnno = testo(20);
    m.osInValuta = testo(60);
    m.osTotDocumMon = testo(230);
    m.osTotDocum = testo(240);
    m.osRecLock = msRecLock;
    m.osStatoGio = testo(250);
    m.osStatoIva = testo(260);
    m.osPeriodoIva = testo(160);
    m.osAnnoIva = testo(170);
    m.oiNumDecMon = mon.numDec;
    m.oiNumDecMonGes = mon.numDecGest;
    m.osNumDecMonPers = m.osNumDecMon = mon.formato;
    m.osNumDecMonGesPers = m.osNumDecMonGes = mon.formatoGest;
    m.osMonOper = mon.operatore;
    m.osSegnoPrinc = causale.msSegnoPrinc;
    m.osTipoCausale = causale.msTipoCausale;
    m.osTipoReg = causale.msTipoReg;
    const ContoTre iva
        = ContoIvaFattura(testo(340), { causale.msGruppoIva, causale.msMastroIva, causale.msContoIva },
            { causale.msGruppoIvaCassa, causale.msMastroIvaCassa, causale.msContoIvaCassa });
    m.osGruppoIva = iva.gruppo;
    m.osMastroIva = iva.mastro;
    m.osContoIva = iva.conto;
    m.osGruppoIvaSospVend = causale.msGruppoIvaSosp;
    m.osMastroIvaSospVend = causale.msMastroIvaSosp;
    m.osContoIvaSospVend = causale.msContoIvaSosp;
    m.osCentroDiCosto = testo(220);
    m.obModNumProt = numeri.mbModNumProt;
    const ContoTre cp = ContropartitaFattura(
        { controparte.msGruppoContr, controparte.msMastroContr, controparte.msContoContr },
        { causale.msCoPartGruppo, causale.msCoPartMastro, causale.msCoPartConto });
    m.osCoPartGruppo = cp.gruppo;
    m.osCoPartMastro = cp.mastro;
    m.osCoPartConto = cp.conto;
    m.osNoteCF = controparte.msNoteCF;
    m.osCliForFittizio = controparte.msCliForFittizio;
    m.osOperazRilev = controparte.msOperazRilev;
    m.osCliForIva = controparte.msIvaClieForn;
    m.osTipoContabilita = numeri.msTipoContabilita;
    m.osDitAttivita = numeri.msDitAttivita;
    m.osTipoLiqIva = numeri.msTipoLiqIva;
    m.osObbCondPag = causale.msObbCondPag;
    m.osCausIva = causale.msIvaCausale;
    m.osFornBlackList = testo(300);
    const Ritenuta rit = RitenutaFattura({ causale.msTipoReg, causale.msSegnoPrinc, causale.mdPercRitAccCaus,
        controparte.mdPercRitAccCF, controparte.mdPercRitAccDitta, causale.mbSoggRitAcc,
        impostazioni.miRitAccFornAutom, causale.msCausRit });
    m.oiRitAccFornAutom = rit.automatica;
    m.osCausRit = rit.causale;
    m.odPercRitAcc = rit.percentuale;
    m.obSplitPay = causale.mbSplitPay;
    if (nuova) {
        m.obInIns = true;
        m.obCreoScad = CreoScadFattura(true, causale.msObbCondPag, osTipoArcPn, impostazioni.msFattCreaScad);
        m.obIntraCee = causale.mbIntraCee;
        m.osCoPartGruppoCFColl = controparte.msGruppoCFColl;
        m.osCoPartMastroCFColl = controparte.msMastroCFColl;
        m.osCoPartContoCFColl = controparte.msContoCFColl;
        m.obRevCharge = causale.mbRevCharge;
        m.osRevCharge = causale.msRevCharge;
        m.osImportNoCee = causale.msImportNoCee;
    } else {
        if (!CancRecIva(causale.msTipoCausale)) {
            // An entry no longer this program's has been told so once: its lines do not open, the
            // handle is forgotten and the page shows what the books now hold under the number.
            if (ggComLock().NonPiuTenuto(msRecLock)) {
                SbloccaMov(msRecLock);
                miAggTest = 0;
                try {
                    RileggiMovimento(*this);
                } catch (const ErroreVb &e) {
                    frmMsgCom::MsgErrfrm(e);
                }
                AbilPulsScad();
                FineComando(*this);
                return;
            }
            Avviso(QStringLiteral("Attenzione: non è stata cancellata correttamente la riga IVA automatica"));
        }
        m.osImportNoCee = QStringLiteral("N");
    }
    m.osCausConcatenata = causale.msCausConcatenata;
    m.odPercCostoInded = causale.mdPercCostoInded;
    m.osRegimeMargine = causale.msRegimeMargine;
    m.obGestScad = gestScad;
    m.osIvaPerCassa = testo(340);
    m.osPagInc = causale.msPagInc;
    m.osKeySec = osKeySec;
    m.osKeyLancia = osKeyLancia;
    m.osKeySecLancia = osKeySecLancia;
    m.osParamLancia = osParamLancia;
    m.ofrmTest = this;
    if (!CambioNelleRighe(*this)) {
        FineComando(*this);
        return;
    }
    m.osDettOrdIns = impostazioni.msDettOrdInsFat;
    m.osDettOrdInsTab = impostazioni.msDettOrdInsTabFat;
    m.osDettOrdCol = impostazioni.msDettOrdColFat;
    m.osBlackList = testo(280);
    m.olFormDettWidth = dettaglio.olFormDettWidth;
    m.olFormDettHeight = dettaglio.olFormDettHeight;
    m.olFormDettLeft = dettaglio.olFormDettLeft;
    m.olFormDettTop = dettaglio.olFormDettTop;

    EditorDettaglioFat &ed = *dettaglio.mfrmDettFat;
    ed.Imposta(m);
    ed.DopoGestDettaglio = [this](bool &a, bool &i, bool &mo, bool &inc, double &imp) {
        DopoGestDettaglio(a, i, mo, inc, imp);
    };
    ed.AvvisoProtocolloPerso = [this] { return AvvisaProtocolloPerso(*this); };
    ed.RestituisciGeometria = [this](int32_t w, int32_t h, int32_t l, int32_t t) {
        dettaglio.olFormDettWidth = w;
        dettaglio.olFormDettHeight = h;
        dettaglio.olFormDettLeft = l;
        dettaglio.olFormDettTop = t;
    };
    dettaglio.mbNuovaInDett = nuova;
    dettaglio.oiInDett = 1;
    if (!ed.Carica()) {
        if (piDaIns == 1) {
            NuovaNonAperta(*this, true, persi);
            return;
        }
        bool agg = false, inIns = false, modif = false, incAutom = false;
        double imposta = 0;
        DopoGestDettaglio(agg, inIns, modif, incAutom, imposta);
        return;
    }
    ed.ImpostaAbilRW(AbilRWFattura(testo(250), oiAbilRW));
    setEnabled(false);
    ed.Mostra();
    // Over the journal window on the desktop, where the operator left it last time.
    if (auto *w = dynamic_cast<QWidget *>(&ed))
        TieniSopra(*w, this);
}

void frmPNTest::GestDettaglioDiv(int16_t piDaIns, bool pbDopoDupl, int32_t piGestDupl)
{
    ConsegnaNuova(*this, piDaIns == 1, false, [&] { consegnaDiv(piDaIns, pbDopoDupl, piGestDupl); });
}

void frmPNTest::consegnaDiv(int16_t piDaIns, bool pbDopoDupl, int32_t piGestDupl)
{
    dettaglio.msNotaContab.clear();
    if (!SalvaPrimaDelDettaglio(*this))
        return;
    if (dettaglio.oiInDett > 0) {
        FineComando(*this);
        return;
    }
    const bool interrotta
        = !pbDopoDupl && piDaIns != 1 && SenzaRigheMostrata(*this) && InserimentoInterrotto(*this);
    ControlloTrasferito();
    const uint64_t persi = gContesto().Db().CollegamentiPersi();
    QString ripreso;
    if (!pbDopoDupl && !CaricaDettaglio(*this, UgualeRidotto(osTipoArcPn, "N"), false, false, ripreso)) {
        if (piDaIns == 1) {
            // As for an invoice.
            NuovaNonAperta(*this, false, persi);
            return;
        }
        FineComando(*this);
        return;
    }
    // This user's insert, its hand-over broken by an interruption, is completed as a new one.
    const bool nuova = piDaIns == 1 || (interrotta && !ripreso.isEmpty());

    const Utilita &u = ggUtil();
    const auto testo = [this](int i) { return txt(i)->text(); };
    const DatiMoneta mon = MonetaDettaglio(testo(200));
    // A fresh editor for each hand-over: nothing of an earlier entry is left in it.
    dettaglio.mfrmDettDiv = std::make_unique<frmPNDettDiv>(gContesto());
    frmPNDettDiv &d = *dettaglio.mfrmDettDiv;
    d.oiGestDupl = static_cast<int16_t>(piGestDupl);
    d.osTipoArcPn = osTipoArcPn;
    d.osTipoGestMovPN = osTipoGestMovPN;
    d.osFilePNTest = osFilePNTest;
    d.osFilePNDet = osFilePNDet;
    d.osFilePNDetApp = osFilePNDetApp;
    d.osFilePNIvaApp = osFilePNIvaApp;
    d.osFilePNScad = tabellaScad(*this);
    d.osFilePNPagScadApp = tabellaPagScadApp(*this);
    d.osParam = osParam;
    d.oiAggTest = miAggTest;
    d.osNumReg = u.CLungo(testo(10));
    d.osDataReg = testo(30);
    d.osCausale = testo(40);
    d.osLabCausale = testo(50);
    d.osCausInsoluto = causale.msRegInsoluto;
    d.osCausInsPag = causale.msPagamInsoluto;
    d.osPreProt = testo(70);
    d.osNumProt = testo(80);
    d.osDataProt = testo(90);
    d.osPreDoc = testo(110);
    d.osNumDoc = testo(120);
    d.osDataDoc = testo(130);
    d.osClieForn = testo(150);
    d.osClieFornDesc = lab(150)->text();
    d.oiTipoConto = controparte.miTipoConto;
    d.osMoneta = testo(200);
    d.osMonCee = moneta.msMonCee;
    d.osCambio = testo(210);
    d.osAnno = u.CIntero(testo(20));
    d.osInValuta = testo(60);
    d.osTotDocumMon = testo(230);
    d.osTotDocum = testo(240);
    d.osRecLock = msRecLock;
    d.osStatoGio = testo(250);
    d.osStatoIva = testo(260);
    const bool riep = UgualeRidotto(impostazioni.msIvaCassaAttiva, "A");
    d.osDataIvaPerCassaDa = riep ? iva.msRiepIvaCassaDa : impostazioni.msIvaPerCassaDa;
    d.osDataIvaPerCassaA = riep ? iva.msRiepIvaCassaA : impostazioni.msIvaPerCassaA;
    d.otDataPeriodo = Vuoto(testo(350)) ? u.CData(testo(30), true) : u.CData(testo(350), true);
    d.oiNumDecMon = mon.numDec;
    d.oiNumDecMonGes = mon.numDecGest;
    d.osNumDecMonPers = d.osNumDecMon = mon.formato;
    d.osNumDecMonGesPers = d.osNumDecMonGes = mon.formatoGest;
    d.osMonOper = mon.operatore;
    d.osSegnoPrinc = causale.msSegnoPrinc;
    d.osTipoCausale = causale.msTipoCausale;
    d.osTipoReg = causale.msTipoReg;
    d.osGruppoIva = causale.msGruppoIva;
    d.osMastroIva = causale.msMastroIva;
    d.osContoIva = causale.msContoIva;
    d.osGruppoIvaSospVend = causale.msGruppoIvaSosp;
    d.osMastroIvaSospVend = causale.msMastroIvaSosp;
    d.osContoIvaSospVend = causale.msContoIvaSosp;
    d.osCentroDiCosto = testo(220);
    d.obModNumProt = numeri.mbModNumProt;
    d.osPartGruppo = causale.msPartGruppo;
    d.osPartMastro = causale.msPartMastro;
    d.osPartConto = causale.msPartConto;
    d.osCoPartGruppo = causale.msCoPartGruppo;
    d.osCoPartMastro = causale.msCoPartMastro;
    d.osCoPartConto = causale.msCoPartConto;
    d.osCliForFittizio = controparte.msCliForFittizio;
    d.osOperazRilev = controparte.msOperazRilev;
    d.osTipoContabilita = numeri.msTipoContabilita;
    d.osDitAttivita = numeri.msDitAttivita;
    d.osTipoLiqIva = numeri.msTipoLiqIva;
    d.osObbCondPag = causale.msObbCondPag;
    d.osObbDocumento = causale.msObbDocumento;
    d.osObbProtocollo = causale.msObbProtocollo;
    d.osPagInc = causale.msPagInc;
    d.obCausNoContrProt = CausNoContrData(testo(40), impostazioni.msAccProtInf);
    d.obUsaMonetaInListaPartite = impostazioni.mbUsaMonetaInPartite;
    d.osIvaCassaAttiva = impostazioni.msIvaCassaAttiva;
    d.obCreoScad = UgualeRidotto(osTipoArcPn, "N");
    d.osKeySec = osKeySec;
    d.osKeyLancia = osKeyLancia;
    d.osKeySecLancia = osKeySecLancia;
    d.osParamLancia = osParamLancia;
    d.obInIns = nuova;
    d.obDettTmp = impostazioni.mbDettTmp;
    d.osTerminaleMenu = impostazioni.msUtente;
    d.ofrmTest = this;
    // The editor's geometry comes back with the callback, for the next opening.
    d.DopoGestDettaglioDiv = [this](bool &a, bool &i, bool &s, bool &mo) {
        if (dettaglio.mfrmDettDiv) {
            dettaglio.olFormDettWidth = dettaglio.mfrmDettDiv->olFormDettWidth;
            dettaglio.olFormDettHeight = dettaglio.mfrmDettDiv->olFormDettHeight;
            dettaglio.olFormDettLeft = dettaglio.mfrmDettDiv->olFormDettLeft;
            dettaglio.olFormDettTop = dettaglio.mfrmDettDiv->olFormDettTop;
        }
        DopoGestDettaglioDiv(a, i, s, mo);
    };
    d.AvvisoProtocolloPerso = [this] { return AvvisaProtocolloPerso(*this); };
    if (!CambioNelleRighe(*this)) {
        FineComando(*this);
        return;
    }
    d.osDettOrdIns = impostazioni.msDettOrdInsDiv;
    d.osDettOrdInsTab = impostazioni.msDettOrdInsTabDiv;
    d.osDettOrdCol = impostazioni.msDettOrdColDiv;
    d.olFormDettWidth = dettaglio.olFormDettWidth;
    d.olFormDettHeight = dettaglio.olFormDettHeight;
    d.olFormDettLeft = dettaglio.olFormDettLeft;
    d.olFormDettTop = dettaglio.olFormDettTop;

    dettaglio.mbNuovaInDett = nuova;
    dettaglio.oiInDett = 1;
    try {
        d.Carica();
    } catch (const ErroreVb &e) {
        // An editor that cannot load hands the entry back at once.
        frmMsgCom::MsgErrfrm(e);
        // Half loaded, it must not stay among the loaded windows.
        dettaglio.mfrmDettDiv.reset();
        if (piDaIns == 1) {
            NuovaNonAperta(*this, false, persi);
            return;
        }
        bool agg = false, inIns = false, scad = false, modif = false;
        DopoGestDettaglioDiv(agg, inIns, scad, modif);
        return;
    }
    // A new or duplicated entry has collected no due date: no look-up, whose failure would leave its
    // lines read-only with no way but out.
    const bool pagInc = !nuova && !pbDopoDupl && VerPagInc();
    d.ImpostaAbilRW(AbilRWDiversi(testo(250), ogComPag ? ogComPag->StatoPagina() : 0, pagInc, oiAbilRW));
    setEnabled(false);
    d.show();
    TieniSopra(d, this);
}

bool frmPNTest::RitornoAScaricata(bool pbAgg, bool pbInIns)
{
    if (Caricata() && ogComPag)
        return false;
    dettaglio.oiInDett = -1;
    // A lock found no longer this program's leaves nothing of the entry to take back.
    if (!pbAgg && pbInIns && !ggComLock().NonPiuTenuto(msRecLock))
        PrendiIndietroNonMostrata(MovimentoMostrato(*this));
    else
        SbloccaMov(msRecLock);
    return true;
}

void frmPNTest::DopoGestDettaglio(
    bool &pbAgg, bool &pbInIns, bool &pbModif, bool &pbIncAutom, double &pdTotImposta)
{
    if (RitornoAScaricata(pbAgg, pbInIns))
        return;
    const NotaContabilizzata nota(*this, pbAgg, pbInIns);
    Ritorno(*this, [&] { ritornoFattura(pbAgg, pbInIns, pbModif, pbIncAutom, pdTotImposta); });
}

void frmPNTest::ritornoFattura(bool pbAgg, bool pbInIns, bool pbModif, bool pbIncAutom, double pdTotImposta)
{
    if (!InizioRitorno(*this, pbAgg, pbInIns))
        return;
    bool ivaTolta = false;
    if (!UgualeRidotto(impostazioni.msIvaCassaAttiva, "N") && pbModif
        && ConfrontaImporti(QVariant(pdTotImposta), QVariant(0.0), -8) == 0) {
        try {
            const Utilita &u = ggUtil();
            TogliIvaPerCassa(
                gContesto(), osFilePNTest, u.CIntero(txt(20)->text()), u.CLungo(txt(10)->text()));
            ivaTolta = true;
        } catch (const ErroreVb &e) {
            frmMsgCom::MsgErrfrm(e);
        }
    }
    SbloccaMov(msRecLock);
    if ((!UgualeRidotto(txt(60)->text(), "S") && pbInIns) || ivaTolta)
        RileggiMovimento(*this);
    miAggTest = 0;
    const bool niente = NienteScadDopoFattura(causale.msObbCondPag, pbModif, pbInIns, pbIncAutom);
    if (!(pbInIns && impostazioni.mbTornaInIns && niente))
        MostraDett();
    FineRitorno(*this);
    if (niente) {
        if ((UgualeRidotto(causale.msTipoReg, "A") || UgualeRidotto(causale.msTipoReg, "V"))
            && impostazioni.mbLanCespiti && pbInIns && !Vuoto(causale.msCespitiCausale))
            LanCespiti(0);
        if (pbInIns && impostazioni.mbTornaInIns)
            TornaInIns();
        else if (mbCespitiInAttesa)
            LanCespiti(2);
        return;
    }
    if (inElenco(causale.msTipoCausale, ",V,VS,A,AS,") && !Vuoto(txt(180)->text())
        && controparte.miNumScad >= 0) {
        scadenziario.mbScadDopoIns = pbInIns;
        GestScadenziario();
    }
}

void frmPNTest::DopoGestDettaglioDiv(bool &pbAgg, bool &pbInIns, bool &pbCreoScad, bool &pbModif)
{
    if (RitornoAScaricata(pbAgg, pbInIns))
        return;
    const NotaContabilizzata nota(*this, pbAgg, pbInIns);
    Ritorno(*this, [&] { ritornoDiversi(pbAgg, pbInIns, pbCreoScad, pbModif); });
}

void frmPNTest::ritornoDiversi(bool pbAgg, bool pbInIns, bool pbCreoScad, bool pbModif)
{
    if (!InizioRitorno(*this, pbAgg, pbInIns))
        return;
    SbloccaMov(msRecLock);
    if (!UgualeRidotto(txt(60)->text(), "S") && pbInIns)
        RileggiMovimento(*this);
    miAggTest = 0;
    const bool scad = ScadDopoDiversi(pbCreoScad, causale.msRegInsoluto, pbModif);
    if (!pbInIns || scad)
        MostraDett();
    FineRitorno(*this);
    if (scad) {
        scadenziario.mbScadDopoIns = pbInIns;
        GestScadenziario();
    } else if (pbInIns && impostazioni.mbTornaInIns) {
        TornaInIns();
    }
}

} // namespace pn
