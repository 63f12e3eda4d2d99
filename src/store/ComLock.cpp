#include "store/ComLock.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/Catalogo.h"
#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/Transazioni.h"
#include "platform/host/MenuClient.h"
#include "platform/util/Utilita.h"

#include <QDateTime>
#include <QSqlQuery>

namespace pn {

namespace {

const QString HandleDefault = QStringLiteral("Standard");
const QString Acapo = QStringLiteral("\r\n");

bool eStandard(const QString &handle)
{
    return handle.compare(HandleDefault, Qt::CaseInsensitive) == 0;
}

QString sqlBlocco(const QString &tipo, int16_t anno, int32_t numReg)
{
    const Utilita &u = ggUtil();
    return QStringLiteral("Select * from LockGest") + QStringLiteral(" Where Tipo = ")
        + u.FormatSql(tipo, tiposql::Testo) + QStringLiteral(" AND Anno = ")
        + u.FormatSql(anno, tiposql::Intero) + QStringLiteral(" AND NumReg = ")
        + u.FormatSql(numReg, tiposql::Lungo);
}

} // namespace

QString DescrizioneGestione(const QString &gestione)
{
    const QString g = gestione.toUpper();
    if (g == u"M")
        return QStringLiteral("Movimenti Interrotti");
    if (g == u"D")
        return QStringLiteral("DDT Interrotti");
    if (g == u"F")
        return QStringLiteral("Fatture Interrotte");
    if (g == u"O")
        return QStringLiteral("Ordini Vendita Interrotti");
    if (g == u"A")
        return QStringLiteral("Ordini Acquisto Interrotti");
    if (g == u"P")
        return QStringLiteral("Preventivi Interrotti");
    if (g == u"E" || g == u"0")
        return QStringLiteral("Evasione Ddt in fattura: Interrotta");
    if (g == u"1")
        return QStringLiteral("Ripristino Ddt da stampa: Interrotto");
    if (g == u"C")
        return QStringLiteral("Prima Nota Interrotti");
    return {};
}

ComLock::ComLock(const Contesto &ctx, SinkMessaggi &msg)
    : ctx_(ctx)
    , msg_(msg)
    , gestore_(std::make_unique<GestRecDat>())
{ }

ComLock::~ComLock() = default;

DbConn &ComLock::conn() const
{
    return ctx_.Db();
}

QString ComLock::chiaveConn() const
{
    return ctx_.gsConnessione;
}

MenuClient &ComLock::host() const
{
    return ctx_.Host();
}

QString ComLock::Utente() const
{
    return host().UtenteMenu();
}

int16_t ComLock::BloccaRecord(const QString &psStato, const QString &psTipo, int16_t piAnno, int32_t plNumReg,
    bool &pbNuovo, bool pbAvvisa, QString &psHandle, const QString &psDescr, QString &psUtente,
    QString &psGestione, QString &psVarie, bool pbSoloVerifica, const QString &psPadreTipo,
    int16_t piPadreAnno, int32_t plPadreNumReg, int16_t piStessoUtente, QString &psStatoLetto)
{
    if (pbSoloVerifica)
        pbNuovo = true;
    psUtente.clear();
    psStatoLetto.clear();
    psVarie.clear();
    // The key lives in the caller's variable, or in the module's own for "Standard".
    QString &handle = eStandard(psHandle) ? handleStandard_ : psHandle;
    QString chiave = handle;
    int16_t risultato = esitoblocco::InUso;
    bool creato = false; // this call wrote a new lock row

    try {
        if (!pbNuovo) {
            // A step of a lock already held: only a row of this process is moved on.
            const Possesso p = possesso_.value(chiave.toLower(), Possesso::Nessuno);
            if (p == Possesso::Nessuno)
                throw ErroreVb(errori::ErroreDatabase,
                    QStringLiteral("Il blocco indicato non è tenuto da questo programma."),
                    QStringLiteral("BloccaRecord"));
            gestore_->ModificaRec(chiave);
            try {
                gestore_->ScriviCampo(chiave, QStringLiteral("Stato"), psStato);
                Transazione t(conn(), chiaveConn());
                gestore_->AggiornaRec(chiave);
                t.conferma();
            } catch (...) {
                gestore_->AnnullaAggiornamento(chiave);
                throw;
            }
            // Writing a step on the user's own row (result 5) is what adopts it.
            possesso_.insert(chiave.toLower(), Possesso::Proprio);
            risultato = esitoblocco::Fatto;
        } else {
            chiave = gestore_->ApriRecDat(conn(), chiaveConn(), chiave, sqlBlocco(psTipo, piAnno, plNumReg),
                false, tiporecdat::Dynaset);
            possesso_.insert(chiave.toLower(), Possesso::Nessuno);
            if (gestore_->RecDatVuoto(chiave)) {
                if (pbSoloVerifica) {
                    risultato = esitoblocco::NonTrovato;
                } else {
                    const QString utente = Utente();
                    gestore_->NuovoRec(chiave);
                    try {
                        gestore_->ScriviCampo(chiave, QStringLiteral("Tipo"), psTipo);
                        gestore_->ScriviCampo(chiave, QStringLiteral("Anno"), piAnno);
                        gestore_->ScriviCampo(chiave, QStringLiteral("NumReg"), plNumReg);
                        gestore_->ScriviCampo(chiave, QStringLiteral("Utente"), utente);
                        gestore_->ScriviCampo(chiave, QStringLiteral("Stato"), psStato);
                        gestore_->ScriviCampo(chiave, QStringLiteral("Ora"), QDateTime::currentDateTime());
                        gestore_->ScriviCampo(chiave, QStringLiteral("Gestione"), psGestione);
                        gestore_->ScriviCampo(chiave, QStringLiteral("Varie"), psVarie);
                        gestore_->ScriviCampo(chiave, QStringLiteral("PadreTipo"), psPadreTipo);
                        gestore_->ScriviCampo(chiave, QStringLiteral("PadreAnno"), piPadreAnno);
                        gestore_->ScriviCampo(chiave, QStringLiteral("PadreNumReg"), plPadreNumReg);
                        Transazione t(conn(), chiaveConn());
                        gestore_->AggiornaRec(chiave, /*ritentabile*/ true);
                        t.conferma();
                    } catch (...) {
                        // A refused insert leaves no pending row behind for a later release.
                        gestore_->AnnullaAggiornamento(chiave);
                        throw;
                    }
                    creato = true;
                    gestore_->VaiUltimoModificato(chiave);
                    possesso_.insert(chiave.toLower(), Possesso::Proprio);
                    risultato = esitoblocco::Fatto;
                }
            } else {
                psUtente = gestore_->LeggiCampo(chiave, QStringLiteral("Utente")).toString();
                psVarie = gestore_->LeggiCampo(chiave, QStringLiteral("Varie")).toString();
                psStatoLetto = gestore_->LeggiCampo(chiave, QStringLiteral("Stato")).toString();
                psGestione = gestore_->LeggiCampo(chiave, QStringLiteral("Gestione")).toString();
                if (piStessoUtente > 0 && psUtente.compare(Utente(), Qt::CaseInsensitive) == 0) {
                    risultato = esitoblocco::StessoUtente;
                    if (!pbSoloVerifica)
                        possesso_.insert(chiave.toLower(), Possesso::StessoUtente);
                } else if (!pbSoloVerifica && pbAvvisa) {
                    MostraMessaggio(msg_,
                        psDescr + QStringLiteral(" (anno: ") + QString::number(piAnno)
                            + QStringLiteral(" - Num.: ") + QString::number(plNumReg)
                            + QStringLiteral(") è in uso da:") + Acapo + psUtente + Acapo
                            + QStringLiteral("Impossibile effettuare variazioni") + Acapo
                            + QStringLiteral("Se nessuno lo sta usando sbloccare con l'utility: ") + Acapo
                            + QStringLiteral("Gestione ") + DescrizioneGestione(psGestione),
                        QStringLiteral("&Ok"), std::nullopt, std::nullopt, std::nullopt, 80, false, 600,
                        std::nullopt, 1);
                }
                if (pbSoloVerifica)
                    risultato = esitoblocco::Fatto;
            }
        }
    } catch (const ErroreVb &e) {
        if (creato) {
            // The call failed after its own row was written: take it back, or the entry would
            // stay locked by a request that reported failure.
            try {
                Transazione t(conn(), chiaveConn());
                conn().EseguiSql(chiaveConn(),
                    QStringLiteral("DELETE FROM LockGest WHERE Tipo = %1 AND Anno = %2 AND NumReg = %3")
                        .arg(ggUtil().FormatSql(psTipo, tiposql::Testo),
                            ggUtil().FormatSql(piAnno, tiposql::Intero),
                            ggUtil().FormatSql(plNumReg, tiposql::Lungo)));
                t.conferma();
            } catch (const ErroreVb &) { }
            possesso_.insert(chiave.toLower(), Possesso::Nessuno);
        }
        risultato = esitoblocco::Errore;
        if (EChiaveDuplicata(e)) {
            risultato = esitoblocco::InserimentoConcorrente;
            if (pbAvvisa)
                AvvisoSistema(msg_,
                    psDescr + QStringLiteral(" è in uso") + Acapo
                        + QStringLiteral("Impossibile effettuare variazioni"),
                    StileAvviso::Critico);
        } else if (pbAvvisa) {
            AvvisoSistema(msg_, TestoErrore(e.descrizione, e.numero));
        }
    }
    handle = chiave;
    return risultato;
}

void ComLock::SbloccaRecord(QString &psHandle, bool pbChiudi)
{
    QString &handle = eStandard(psHandle) ? handleStandard_ : psHandle;
    const QString chiave = handle;
    if (chiave.isEmpty())
        return;
    if (possesso_.value(chiave.toLower(), Possesso::Nessuno) == Possesso::Proprio) {
        try {
            gestore_->AnnullaAggiornamento(chiave);
            if (gestore_->RecDatVuoto(chiave))
                gestore_->PrimoRec(chiave);
            Transazione t(conn(), chiaveConn());
            gestore_->CancellaRec(chiave);
            t.conferma();
        } catch (const ErroreVb &) {
            // Releasing never fails the caller: a row already gone is released.
        }
        possesso_.insert(chiave.toLower(), Possesso::Nessuno);
    }
    if (pbChiudi) {
        gestore_->ChiudiRecDat(chiave);
        possesso_.remove(chiave.toLower());
        handle.clear();
    }
}

void ComLock::SbloccaRecord(bool pbChiudi)
{
    QString standard = HandleDefault;
    SbloccaRecord(standard, pbChiudi);
}

int32_t ComLock::UltimoNumero(
    int16_t piAnno, const QString &psTabella, const QString &psCampo, bool pbAnnoAzzera)
{
    // Names go into the statement as they are: only those of the catalogue are accepted.
    const Tabella *tabella = catalogo().tabella(psTabella);
    if (!tabella || !tabella->colonna(psCampo) || !tabella->colonna(u"Anno"))
        throw ErroreVb(errori::ArgomentoNonValido,
            QStringLiteral("Tabella o campo non validi: %1.%2").arg(psTabella, psCampo),
            QStringLiteral("UltimoNumero"));
    const Utilita &u = ggUtil();
    // MAX ignores Null on both engines, where "order by … desc" would put a Null first on the
    // server.
    QString sql
        = QStringLiteral("SELECT MAX(%1) FROM %2").arg(tabella->colonna(psCampo)->nome, tabella->nome);
    if (pbAnnoAzzera) {
        const int16_t annoAzzera
            = u.CIntero(host().LeggiParMenu(QStringLiteral("Coge.AnnoAzzera"), QString()).toString());
        if (annoAzzera != 0)
            sql += QStringLiteral(" where anno ")
                + (piAnno < annoAzzera ? QStringLiteral("<") : QStringLiteral(">="))
                + u.FormatSql(annoAzzera, tiposql::Intero);
    } else {
        sql += QStringLiteral(" where anno = ") + u.FormatSql(piAnno, tiposql::Intero);
    }
    QSqlQuery q = conn().Interroga(chiaveConn(), sql);
    if (!q.next() || q.value(0).isNull())
        return 1;
    return static_cast<int32_t>(q.value(0).toLongLong() + 1);
}

ComLock &ggComLock()
{
    static ComLock modulo(gContesto(), MessaggiProgramma());
    return modulo;
}

int16_t BloccaRecord(const QString &psStato, const QString &psTipo, int16_t piAnno, int32_t plNumReg,
    bool &pbNuovo, bool pbAvvisa, QString &psHandle, const QString &psDescr, QString &psUtente,
    QString &psGestione, QString &psVarie, bool pbSoloVerifica, const QString &psPadreTipo,
    int16_t piPadreAnno, int32_t plPadreNumReg, int16_t piStessoUtente, QString &psStatoLetto)
{
    return ggComLock().BloccaRecord(psStato, psTipo, piAnno, plNumReg, pbNuovo, pbAvvisa, psHandle, psDescr,
        psUtente, psGestione, psVarie, pbSoloVerifica, psPadreTipo, piPadreAnno, plPadreNumReg,
        piStessoUtente, psStatoLetto);
}

void SbloccaRecord(QString &psHandle, bool pbChiudi)
{
    ggComLock().SbloccaRecord(psHandle, pbChiudi);
}

int32_t UltimoNumero(int16_t piAnno, const QString &psTabella, const QString &psCampo, bool pbAnnoAzzera)
{
    return ggComLock().UltimoNumero(piAnno, psTabella, psCampo, pbAnnoAzzera);
}

} // namespace pn
