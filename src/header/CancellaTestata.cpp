#include "header/CancellaTestata.h"

#include "common/Clessidra.h"
#include "common/ProteggiEvento.h"
#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "header/DettaglioTestata.h"
#include "header/frmPNTest.h"
#include "platform/db/DbConn.h"
#include "platform/db/Transazioni.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "store/ComLock.h"
#include "store/CopieLavoro.h"
#include "store/DuplicaMovimento.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace pn {

namespace {

const QString Acapo = QStringLiteral("\r\n");

QString testo(const frmPNTest &f, int indice)
{
    return f.txt(indice)->text();
}

QDate data(const QString &t)
{
    return ggUtil().Vuoto(t) ? QDate() : ggUtil().CData(t);
}

int16_t avviso(const QString &messaggio)
{
    return frmMsgCom::msgCom(messaggio, QStringLiteral("&Ok"));
}

// A question with two buttons; only the first, pressed, consents (a message window already in
// use answers 0).
bool conferma(const QString &domanda, const QString &secondo, int16_t predefinito)
{
    return frmMsgCom::msgCom(domanda, QStringLiteral("&Ok"), secondo, std::nullopt, std::nullopt, 80, false,
               600, std::nullopt, predefinito)
        == 1;
}

// The entry shown is this user's own insert, interrupted after its header was saved: in the books
// without lines, his lock one this program may take back, as the hand-over to the lines would
// (InserimentoInterrotto). False when the server cannot tell.
bool interrottaMostrata(const frmPNTest &f, const MovimentoDaCancellare &m)
{
    try {
        return InserimentoInterrotto(f) && TestataSenzaRighe(gContesto(), m);
    } catch (const ErroreVb &) {
        return false;
    }
}

// Takes back, through the window's handle, this user's own lock of the entry shown that his
// interrupted insert left at step "0" or "1": writing its own step on it makes it the handle's, and
// the delete carries it on to step "6" as a lock the window holds. False when it is no longer that
// lock (gone, or taken meanwhile by another program of his): the handle then holds nothing, and the
// delete asks for the lock as for any entry. A failure of the take-back's own write is raised.
bool riprendiInterrotta(frmPNTest &f, const MovimentoDaCancellare &m)
{
    QString utente, letto;
    bool ripresa = false;
    try {
        ripresa = ggComLock().BloccaORiprendi(QStringLiteral("6"), m.tipoGestione, m.anno, m.numReg,
                      f.msRecLock, QStringLiteral("Il movimento"), utente, letto)
                == esitoblocco::Fatto
            && (letto == u"0" || letto == u"1");
    } catch (const ErroreVb &) {
        ggComLock().Dimentica(f.msRecLock);
        throw;
    }
    // A lock this request found free and took goes again, inside the delete's unit of work; anybody
    // else's row is only forgotten.
    if (!ripresa)
        SbloccaMov(ggComLock(), f.msRecLock);
    return ripresa;
}

// A delete undone leaves the lock it took back as the program gone left it, for the next take-back
// of the entry: the handle forgets it, releasing nothing.
void lasciaRipresa(frmPNTest &f, CancellazioneTestata &c)
{
    if (c.ripresa)
        ggComLock().Dimentica(f.msRecLock);
    c.ripresa = false;
}

} // namespace

CancellazioneTestata::CancellazioneTestata() = default;
CancellazioneTestata::~CancellazioneTestata() = default;

MovimentoDaCancellare MovimentoMostrato(const frmPNTest &f)
{
    const Utilita &u = ggUtil();
    MovimentoDaCancellare m;
    m.archivio = f.osTipoArcPn;
    m.tipoGestione = f.osTipoGestMovPN;
    m.anno = u.CIntero(testo(f, 20));
    m.numReg = u.CLungo(testo(f, 10));
    m.dataReg = data(testo(f, 30));
    m.causale = testo(f, 40);
    m.tipoCausale = f.causale.msTipoCausale;
    m.pagamento = testo(f, 180);
    m.preProt = testo(f, 70);
    m.numProt = testo(f, 80);
    m.xmlAnno = testo(f, 192);
    m.xmlNumRif = testo(f, 194);
    m.annoFat = u.CIntero(testo(f, 320));
    m.numRifFat = u.CLungo(testo(f, 330));
    m.statoGio = testo(f, 250);
    m.statoIva = testo(f, 260);
    m.tipoDett = f.causale.msTipoDett;
    m.genDaCespiti = f.causale.msGenDaCespiti;
    m.cauRegPerdita = f.impostazioni.msCauRegPerdita;
    m.obbProtocollo = f.causale.msObbProtocollo;
    m.numAutom = f.impostazioni.msNumAutom;
    m.tipoReg = f.causale.msTipoReg;
    m.segnoPrinc = f.causale.msSegnoPrinc;
    m.ncAcqNonSepar = f.impostazioni.mbNcAcqNonSepar;
    if (!f.osFilePNScad.trimmed().isEmpty())
        m.tabellaScadenze = f.osFilePNScad;
    return m;
}

QVariant PrimaDiCancellare(frmPNTest &f, QVariant &pvRit)
{
    const Contesto &ctx = gContesto();
    const MovimentoDaCancellare m = MovimentoMostrato(f);
    const auto rifiuta = [&]() -> QVariant {
        pvRit = 1;
        return 1;
    };

    QString rifiuto;
    try {
        // The print state's caption comes with the header's labels; until then the state itself.
        const QString stato = f.lab.Esiste(250) ? f.lab(250)->text()
            : m.statoGio.trimmed().isEmpty()    ? m.statoIva.trimmed()
                                                : m.statoGio.trimmed();
        rifiuto = RifiutoCancellazione(ctx, m, stato);
    } catch (const ErroreVb &e) {
        // Due dates that cannot be read might be in use: no delete.
        MostraErrore(MessaggiProgramma(), e);
        return rifiuta();
    }
    if (!rifiuto.isEmpty()) {
        avviso(rifiuto);
        return rifiuta();
    }
    if (m.daFatturazione()
        && !conferma(QStringLiteral("Registrazione proveniente da gestione fatture") + Acapo
                + QStringLiteral("Confermi cancellazione (il numeratore non sarà comunque modificato)"),
            QStringLiteral("&Annulla"), 2))
        return rifiuta();
    // The operator's delete of his own insert, interrupted after its header was saved, takes its
    // lock back; a protocol that others have drawn past meanwhile is told first, and the answer
    // of Enter is then Annulla.
    const bool interrotta = !f.cancella.mbCancAutom && interrottaMostrata(f, m);
    if (!f.cancella.mbCancAutom) {
        const QString perso = interrotta ? AvvisaProtocolloPerso(f) : QString();
        const QString domanda = QStringLiteral("Confermi cancellazione di questo movimento") + Acapo
            + QStringLiteral("E di tutti i relativi dettagli");
        if (!conferma(perso.isEmpty() ? domanda : perso + Acapo + Acapo + domanda, QStringLiteral("Annulla"),
                perso.isEmpty() ? 1 : 2))
            return rifiuta();
    }

    Clessidra(true);
    CancellazioneTestata &c = f.cancella.mCancellazione;
    try {
        // Left open: the component deletes the header row inside it, and the after-callback ends it.
        c.avvisi = std::make_unique<AvvisiDopoUnita>(MessaggiProgramma());
        c.transazione = std::make_unique<Transazione>(ctx.Db(), ctx.gsConnessione);
        try {
            c.ripresa = interrotta && riprendiInterrotta(f, m);
        } catch (const ErroreVb &e) {
            // The take-back's own write failed (a busy file, a refused write): the delete stops
            // there, undone, and that failure is what the operator reads, as the hand-over tells
            // it; nothing runs after it in a unit the server has aborted.
            c.transazione.reset();
            c.avvisi.reset();
            Clessidra(false);
            MostraErrore(MessaggiProgramma(), e);
            return rifiuta();
        }
        // Its working copy goes with it, in the delete's unit, once the lock is held.
        c.esito = SmontaMovimento(ctx, *c.avvisi, ggComLock(), m, f.msRecLock);
    } catch (...) {
        c.transazione.reset();
        lasciaRipresa(f, c);
        c.avvisi.reset();
        Clessidra(false);
        throw;
    }
    if (!c.esito.fatto) {
        c.transazione.reset();
        lasciaRipresa(f, c);
        c.avvisi.reset();
        Clessidra(false);
        return rifiuta();
    }
    return c.esito.numeratoreMancato ? -100 : 0;
}

void DopoCancellazione(frmPNTest &f, const QVariantList &pvArray)
{
    CancellazioneTestata &c = f.cancella.mCancellazione;
    const bool cancellata = pvArray.value(0).toBool();
    std::optional<ErroreVb> errore;
    // Only a delete that took the entry apart holds its lock: a refused one leaves any other alone.
    if (c.transazione) {
        bool confermata = false;
        try {
            if (cancellata) {
                // The lock goes with the entry, in the same unit of work: no lock outlives the
                // entry it names, to refuse a later entry of the same number.
                ggComLock().SbloccaRecord(f.msRecLock, false);
                c.transazione->conferma();
                confermata = true;
            }
        } catch (const ErroreVb &e) {
            errore = e;
        }
        c.transazione.reset();
        // A delete undone took the lock's row with it; one taken back is the interrupted insert's
        // again.
        if (!confermata && c.ripresa)
            lasciaRipresa(f, c);
        else if (!confermata)
            ggComLock().RileggiPasso(f.msRecLock);
        SbloccaMov(ggComLock(), f.msRecLock);
        if (confermata && !c.esito.altriCespiti.isEmpty())
            avviso(TestoAltriCespiti(c.esito.altriCespiti));
        // A new entry given up, or an interrupted one deleted, whose protocol another station drew
        // past while the question was open: the register's gap is told, as the question would have.
        if (confermata && c.esito.protocolloPerso && (c.ripresa || f.cancella.mbRinunciaNuova)
            && !f.cancella.mbProtocolloAvvisato)
            avviso(TestoProtocolloPerso(f, *c.esito.protocolloPerso, true));
    }
    c.avvisi.reset();
    c.esito = {};
    c.ripresa = false;
    f.cancella.mbCancAutom = false;
    f.cancella.mbRinunciaNuova = false;
    f.cancella.mbProtocolloAvvisato = false;
    Clessidra(false);
    if (errore)
        MostraErrore(MessaggiProgramma(), *errore, QStringLiteral("Cancellazione non riuscita: "));
}

void DopoDuplicazione(frmPNTest &f, const QVariant &pvRit, const QVariantList &pvArray)
{
    if (!pvRit.toString().isEmpty())
        return;
    if (pvArray.value(1).toInt() != 1) {
        DuplRigheDett(f);
        return;
    }
    const int16_t anno = ggUtil().CIntero(testo(f, 20));
    const int32_t numero = ggComLock().UltimoNumero(
        anno, f.osFilePNTest, QStringLiteral("NumReg"), !UgualeTesto(f.impostazioni.msAzzera.trimmed(), "S"));
    f.txt(10)->setText(QString::number(numero));
    for (int i : { 70, 80, 90, 110, 120, 130, 250, 260 })
        f.txt(i)->clear();
    f.cancella.miDuplInCorso = 1;
    QTimer::singleShot(1, &f, [&f] { ProteggiEvento([&f] { TimDupl_Timer(f); }); });
}

void TimDupl_Timer(frmPNTest &f)
{
    if (f.cancella.miDuplInCorso == 1)
        f.ButtonComando(QStringLiteral("Duplica"));
}

void DuplRigheDett(frmPNTest &f)
{
    const Utilita &u = ggUtil();
    CopiaDuplicato c;
    c.archivio = f.osTipoArcPn;
    c.tipoGestione = f.osTipoGestMovPN;
    c.annoOrigine = f.cancella.miAnnoDupl;
    c.numRegOrigine = f.cancella.mlNumRegDupl;
    c.anno = u.CIntero(testo(f, 20));
    c.numReg = u.CLungo(testo(f, 10));
    c.preProt = testo(f, 70);
    c.numProt = testo(f, 80);
    c.dataProt = data(testo(f, 90));
    c.preDoc = testo(f, 110);
    c.numDoc = testo(f, 120);
    c.dataDoc = data(testo(f, 130));
    Clessidra(true);
    bool copiate = false;
    try {
        copiate = DuplRigheDett(gContesto(), MessaggiProgramma(), ggComLock(), c, f.msRecLock);
    } catch (...) {
        Clessidra(false);
        throw;
    }
    Clessidra(false);
    if (!copiate)
        return;
    if (UgualeTesto(f.causale.msTipoDett.trimmed(), "F"))
        f.GestDettaglioFat(0, true, 1);
    else
        f.GestDettaglioDiv(0, true, 1);
}

} // namespace pn
