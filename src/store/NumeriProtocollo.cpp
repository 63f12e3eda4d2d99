#include "store/NumeriProtocollo.h"

#include "platform/util/UgualeTesto.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/Catalogo.h"
#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/Transazioni.h"
#include "platform/host/MenuClient.h"
#include "platform/util/Utilita.h"
#include "store/LettureRegistriIva.h"
#include "store/TentativiInUso.h"

#include <QVariantList>
#include <functional>

namespace pn {

namespace {

const QString Numeratore = QStringLiteral("LibriIva");
const QString Fonte = QStringLiteral("LeggiNumProt");

// A numerator that keeps changing under the draw is given up after this many fresh starts.
constexpr int LimiteRipartenze = 1000;

bool dataVuota(const QDate &d)
{
    return !d.isValid() || d == DataVuota;
}

int16_t annoRegistrazione(const ProtocolloTestata &t)
{
    return static_cast<int16_t>(dataVuota(t.dataReg) ? DataVuota.year() : t.dataReg.year());
}

bool causaleSenzaProtocollo(const ProtocolloTestata &t)
{
    return UgualeRidotto(t.tipoCausale, "PS") || UgualeRidotto(t.tipoCausale, "IS");
}

QDate dataDa(const QVariant &v)
{
    if (v.isNull())
        return {};
    QDate d = v.toDate();
    if (!d.isValid())
        d = QDate::fromString(v.toString().left(10), Qt::ISODate);
    return dataVuota(d) ? QDate() : d;
}

QString testoDa(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) {
        const QDate d = v.toDate();
        return dataVuota(d) ? QString() : d.toString(QStringLiteral("dd/MM/yyyy"));
    }
    return v.toString();
}

// The numerator row of a year, register and prefix as the numbering reads it.
struct RigaNumeratore
{
    bool esiste = false;
    int32_t numDoc = 0;
    QDate dataUltDoc;
    int32_t numDocNC = 0;
    QDate dataUltDocNC;
    QString attivita;

    int32_t ultimo(SerieProt s) const { return s == SerieProt::NoteCredito ? numDocNC : numDoc; }
    QDate dataUltima(SerieProt s) const { return s == SerieProt::NoteCredito ? dataUltDocNC : dataUltDoc; }
};

QString colonnaNumero(SerieProt s)
{
    return s == SerieProt::NoteCredito ? QStringLiteral("NumDocNC") : QStringLiteral("NumDoc");
}

QString colonnaData(SerieProt s)
{
    return s == SerieProt::NoteCredito ? QStringLiteral("DataUltDocNC") : QStringLiteral("DataUltDoc");
}

// The row of the key; a blank prefix also finds a row whose prefix is Null.
QString condizioneRiga(
    const Dialetto &d, const QString &pref, QVariantList &valori, int16_t anno, const QString &tipoReg)
{
    QString sql = QStringLiteral(" WHERE Anno = %1 AND TipoReg = %2 AND ")
                      .arg(d.Segnaposto(TipoCampo::Intero16), d.Segnaposto(TipoCampo::Testo, true));
    valori << QVariant::fromValue(anno) << tipoReg.trimmed();
    if (Vuoto(pref)) {
        sql += QStringLiteral("(Pref IS NULL OR Pref = '')");
    } else {
        sql += QStringLiteral("Pref = ") + d.Segnaposto(TipoCampo::Testo, true);
        valori << pref;
    }
    return sql;
}

RigaNumeratore leggiRiga(const Contesto &ctx, int16_t anno, const QString &tipoReg, const QString &pref)
{
    DbConn &conn = ctx.Db();
    QVariantList valori;
    const QString sql = QStringLiteral("SELECT NumDoc, DataUltDoc, NumDocNC, DataUltDocNC, Attivita FROM ")
        + Numeratore + condizioneRiga(conn.dialetto(ctx.gsConnessione), pref, valori, anno, tipoReg);
    RigaNumeratore r;
    Lettura q = conn.Leggi(ctx.gsConnessione, sql, valori);
    if (q.next()) {
        r.esiste = true;
        r.numDoc = q.isNull(0) ? 0 : q.value(0).toInt();
        r.dataUltDoc = dataDa(q.value(1));
        r.numDocNC = q.isNull(2) ? 0 : q.value(2).toInt();
        r.dataUltDocNC = dataDa(q.value(3));
        r.attivita = q.isNull(4) ? QString() : q.value(4).toString();
    }
    return r;
}

void lancia(Contesto &ctx, const QString &gruppo, const QString &codice)
{
    ctx.gsLanciaKeyPrim = gruppo;
    ctx.gsLanciaKeySec = codice;
    ctx.Host().LanciaComando(QStringLiteral("Tutti"), QStringLiteral("SelezioneDaFile"));
}

// The row went, changed or was added by another user: the draw starts again from its read.
struct Ripartenza
{
};

bool rigaCambiata(const ErroreVb &e)
{
    return ERigaCambiata(e) || EChiaveDuplicata(e);
}

enum class EsitoScrittura { Scritto, Doppio, Abbandonato };

QVariant valoreData(const QDate &d)
{
    return dataVuota(d) ? QVariant(QMetaType::fromType<QDate>()) : QVariant(d);
}

// The other entries of the archive that share the numbers of the entry's register, series and
// year of registration date: the FROM and WHERE of a query over them, the header table as `T`.
// Entries of the "AS" and "IS" causals never count, nor the entry itself.
QString altreConProtocollo(const Contesto &ctx, const ProtocolloTestata &t, int16_t anno, bool ncSepar,
    QVariantList &valori, QString &T)
{
    const Tabella *tab = catalogo().tabella(t.tabellaTestata.trimmed());
    if (!tab)
        throw ErroreVb(errori::ArgomentoNonValido,
            QStringLiteral("Archivio delle registrazioni sconosciuto: ") + t.tabellaTestata,
            QStringLiteral("ContrValNumProt"));
    T = tab->nome;
    const QString tipoReg = t.tipoReg.trimmed();
    const Dialetto &d = ctx.Db().dialetto(ctx.gsConnessione);
    QString sql = QStringLiteral(" FROM %1 INNER JOIN Causali ON %1.Causale = Causali.Causale WHERE ").arg(T);
    if (Vuoto(t.pref)) {
        sql += QStringLiteral("(%1.PreProt IS NULL OR %1.PreProt = '')").arg(T);
    } else {
        sql += QStringLiteral("%1.PreProt = %2").arg(T, d.Segnaposto(TipoCampo::Testo, true));
        valori << t.pref;
    }
    sql += QStringLiteral(" AND %1.DataReg >= %2 AND %1.DataReg < %2").arg(T, d.Segnaposto(TipoCampo::Data));
    valori << QDate(anno, 1, 1) << QDate(anno + 1, 1, 1);
    sql += QStringLiteral(
        " AND Causali.TipoReg = %1 AND Causali.TipoCausale <> %1 AND Causali.TipoCausale <> %1")
               .arg(d.Segnaposto(TipoCampo::Testo, true));
    valori << tipoReg << QStringLiteral("AS") << QStringLiteral("IS");
    // Invoices and credit notes numbered apart may share a number.
    if (SegniSeparati(ncSepar, tipoReg, t.ncAcqNonSepar)) {
        sql += QStringLiteral(" AND Causali.SegnoPrinc = ") + d.Segnaposto(TipoCampo::Testo, true);
        valori << t.segnoPrinc.trimmed();
    }
    sql += QStringLiteral(" AND (%1.Anno <> %2 OR %1.NumReg <> %3)")
               .arg(T, d.Segnaposto(TipoCampo::Intero16), d.Segnaposto(TipoCampo::Intero32));
    valori << QVariant::fromValue(t.anno) << t.numReg;
    return sql;
}

// The entry of the archive that already carries the protocol number in the same register,
// series and year of registration date ("n. 12 del 22/12/2026"); empty when none.
QString registrazioneConProtocollo(
    const Contesto &ctx, const ProtocolloTestata &t, int16_t anno, int32_t numero, bool ncSepar)
{
    DbConn &conn = ctx.Db();
    const Dialetto &d = conn.dialetto(ctx.gsConnessione);
    QVariantList valori;
    QString T;
    const QString da = altreConProtocollo(ctx, t, anno, ncSepar, valori, T);
    const QString sql = QStringLiteral("SELECT %1.Anno, %1.NumReg, %1.DataReg").arg(T) + da
        + QStringLiteral(" AND %1.NumProt = %2 ORDER BY %1.Anno, %1.NumReg")
              .arg(T, d.Segnaposto(TipoCampo::Intero32));
    valori << numero;
    Lettura q = conn.Leggi(ctx.gsConnessione, sql, valori);
    if (!q.next())
        return {};
    const QDate dataReg = dataDa(q.value(2));
    return QStringLiteral("n. %1 del %2")
        .arg(q.value(1).toLongLong())
        .arg(dataReg.isValid() ? dataReg.toString(QStringLiteral("dd/MM/yyyy"))
                               : QString::number(q.value(0).toInt()));
}

// The first number from `numero` on that no other entry of the register, series and year
// carries: a numerator left behind by a number typed elsewhere never proposes a taken one.
int32_t primoProtocolloLibero(
    const Contesto &ctx, const ProtocolloTestata &t, int16_t anno, int32_t numero, bool ncSepar)
{
    DbConn &conn = ctx.Db();
    const Dialetto &d = conn.dialetto(ctx.gsConnessione);
    QVariantList valori;
    QString T;
    const QString da = altreConProtocollo(ctx, t, anno, ncSepar, valori, T);
    const QString sql = QStringLiteral("SELECT DISTINCT %1.NumProt").arg(T) + da
        + QStringLiteral(" AND %1.NumProt >= %2 ORDER BY %1.NumProt")
              .arg(T, d.Segnaposto(TipoCampo::Intero32));
    valori << numero;
    Lettura q = conn.Leggi(ctx.gsConnessione, sql, valori);
    while (q.next() && q.value(0).toLongLong() == numero)
        ++numero;
    return numero;
}

QString testoRifiutoDoppio(int32_t numero, const QString &registrazione)
{
    return QStringLiteral("Numero Protocollo %1 già usato dalla registrazione %2: la registrazione non è "
                          "stata salvata")
        .arg(numero)
        .arg(registrazione);
}

// One draw from the numerator of (anno, tipoReg, pref).
struct Estrazione
{
    int16_t anno = 0;
    QString tipoReg; // trimmed
    QString pref;
    SerieProt serie = SerieProt::Nessuna;
    QDate dataProt;
    int32_t digitato = 0; // a number typed by the operator; 0: the numerator's next
    // The entry that already carries a number ("n. 12 del …"), empty when none; unset: not looked for.
    std::function<QString(int32_t)> giaUsato;
    // The first number from the one given on that no other entry carries; unset: not looked for.
    std::function<int32_t(int32_t)> libero;
};

// The number a draw gives without writing: the numerator's next in the series, 1 without a row,
// 0 without a series.
int32_t prossimo(const RigaNumeratore &riga, SerieProt serie)
{
    if (serie == SerieProt::Nessuna)
        return 0;
    return riga.esiste ? riga.ultimo(serie) + 1 : 1;
}

// The protocol number and the numerator, inside a unit of work nested in the caller's. A drawn
// number (`digitato` 0) is the numerator's next free one and always advances it; a typed number
// at or beyond the next moves the numerator there; a lower one fills a gap and leaves it, only
// holding its row so that a colleague cannot fill the same gap at once. The numerator keeps the later of
// its date and the protocol date; a missing row is added in the number's own series. A number
// another entry already carries undoes it all (`Doppio`, with that entry in `registrazione`). A
// row changed meanwhile starts again; a held one is retried, then the operator is asked.
EsitoScrittura scriviNumero(const Contesto &ctx, SinkMessaggi &msg, const Estrazione &e, int32_t &numero,
    RigaNumeratore &riga, QString &registrazione)
{
    DbConn &conn = ctx.Db();
    const Dialetto &d = conn.dialetto(ctx.gsConnessione);
    const int16_t anno = e.anno;
    const QString &tipoReg = e.tipoReg;
    const SerieProt serie = e.serie;
    Transazione tr(conn, ctx.gsConnessione);
    for (int ripartenze = 0;; ++ripartenze) {
        if (ripartenze > LimiteRipartenze)
            throw ErroreVb(errori::DatiCambiati,
                QStringLiteral("Il numeratore del registro continua a cambiare"), Fonte);
        TentativiInUso tentativi(msg, DopoITentativi::Chiedi);
        try {
            riga = tentativi([&] { return leggiRiga(ctx, anno, tipoReg, e.pref); });
            const int32_t ultimo = riga.ultimo(serie);
            const QString numCol = colonnaNumero(serie);
            const QString dataCol = colonnaData(serie);
            numero = e.digitato > 0 || serie == SerieProt::Nessuna ? e.digitato : prossimo(riga, serie);
            if (e.digitato == 0 && numero > 0 && e.libero)
                numero = e.libero(numero);
            if (serie == SerieProt::Nessuna) {
                // No series, no numerator.
            } else if (!riga.esiste) {
                const QString sql = QStringLiteral(
                    "INSERT INTO %1 (Anno, TipoReg, Pref, %2, %3) VALUES (%4, %5, %6, %7, %8)")
                                        .arg(Numeratore, numCol, dataCol, d.Segnaposto(TipoCampo::Intero16),
                                            d.Segnaposto(TipoCampo::Testo), d.Segnaposto(TipoCampo::Testo),
                                            d.Segnaposto(TipoCampo::Intero32), d.Segnaposto(TipoCampo::Data));
                const QVariantList valori { QVariant::fromValue(anno), tipoReg,
                    Vuoto(e.pref) ? QStringLiteral("") : e.pref, numero, valoreData(e.dataProt) };
                tentativi([&] { return conn.ScriviLegato(ctx.gsConnessione, sql, valori, true); });
            } else {
                const bool avanza = numero > ultimo;
                QVariantList valori;
                QString sql;
                if (avanza) {
                    sql = QStringLiteral("UPDATE %1 SET %2 = %3, %4 = %5")
                              .arg(Numeratore, numCol, d.Segnaposto(TipoCampo::Intero32), dataCol,
                                  d.Segnaposto(TipoCampo::Data));
                    valori << numero << valoreData(DataNumeratore(riga.dataUltima(serie), e.dataProt));
                } else {
                    sql = QStringLiteral("UPDATE %1 SET %2 = %2").arg(Numeratore, numCol);
                }
                sql += condizioneRiga(d, e.pref, valori, anno, tipoReg);
                // Written only over the number this draw read: another user's number is never lost.
                sql += QStringLiteral(" AND COALESCE(%1, 0) = %2")
                           .arg(numCol, d.Segnaposto(TipoCampo::Intero32));
                valori << ultimo;
                const int32_t toccate
                    = tentativi([&] { return conn.ScriviLegato(ctx.gsConnessione, sql, valori, true); });
                if (toccate == 0)
                    throw Ripartenza {};
            }
            if (numero > 0 && e.giaUsato) {
                registrazione = e.giaUsato(numero);
                if (!registrazione.isEmpty())
                    return EsitoScrittura::Doppio;
            }
            tr.conferma();
            return EsitoScrittura::Scritto;
        } catch (const Ripartenza &) {
            continue;
        } catch (const RinunciaOperatore &) {
            return EsitoScrittura::Abbandonato;
        } catch (const ErroreVb &errore) {
            if (!rigaCambiata(errore))
                throw;
        }
    }
}

// The draw of the header's protocol: its register, prefix and date, and the refusal of a number
// another entry of the archive carries.
Estrazione estrazioneTestata(const Contesto &ctx, const ProtocolloTestata &t, int16_t anno, SerieProt serie,
    bool ncSepar, int32_t digitato)
{
    return { anno, t.tipoReg.trimmed(), t.pref, serie, t.dataProt, digitato,
        [&ctx, &t, anno, ncSepar](int32_t n) { return registrazioneConProtocollo(ctx, t, anno, n, ncSepar); },
        [&ctx, &t, anno, ncSepar](int32_t n) { return primoProtocolloLibero(ctx, t, anno, n, ncSepar); } };
}

bool numeraProtocollo(const ProtocolloTestata &t)
{
    return !dataVuota(t.dataReg) && !t.dataRegErrata && !Vuoto(t.pref) && !t.prefErrato && !Vuoto(t.tipoReg)
        && !causaleSenzaProtocollo(t);
}

} // namespace

SerieProt SerieProtocollo(
    bool pbNumNcSepar, const QString &psTipoReg, const QString &psSegnoPrinc, bool pbNcAcqNonSepar)
{
    const bool vendite = UgualeRidotto(psTipoReg, "V");
    const bool acquisti = UgualeRidotto(psTipoReg, "A");
    if (UgualeRidotto(psTipoReg, "C"))
        return SerieProt::Ordinaria;
    if (!vendite && !acquisti)
        return SerieProt::Nessuna;
    if (!pbNumNcSepar || (acquisti && pbNcAcqNonSepar))
        return SerieProt::Ordinaria;
    const bool dare = UgualeRidotto(psSegnoPrinc, "D");
    const bool avere = UgualeRidotto(psSegnoPrinc, "A");
    if ((vendite && avere) || (acquisti && dare))
        return SerieProt::NoteCredito;
    if ((vendite && dare) || (acquisti && avere))
        return SerieProt::Ordinaria;
    return SerieProt::Nessuna;
}

QDate DataNumeratore(const QDate &ptUltima, const QDate &ptDataProt)
{
    if (dataVuota(ptUltima))
        return dataVuota(ptDataProt) ? QDate() : ptDataProt;
    return dataVuota(ptDataProt) || ptUltima > ptDataProt ? ptUltima : ptDataProt;
}

bool NumNcSepar(const Contesto &ctx)
{
    return UgualeRidotto(
        ctx.Host().LeggiParMenu(QStringLiteral("Ditta.NumNcSepar"), QString()).toString(), "S");
}

bool SegniSeparati(bool pbNumNcSepar, const QString &psTipoReg, bool pbNcAcqNonSepar)
{
    return pbNumNcSepar
        && (UgualeRidotto(psTipoReg, "V") || (UgualeRidotto(psTipoReg, "A") && !pbNcAcqNonSepar));
}

SerieProt SerieProtocollo(
    const Contesto &ctx, const QString &psTipoReg, const QString &psSegnoPrinc, bool pbNcAcqNonSepar)
{
    return SerieProtocollo(NumNcSepar(ctx), psTipoReg, psSegnoPrinc, pbNcAcqNonSepar);
}

bool LeggiNumProt(Contesto &ctx, SinkMessaggi &msg, ProtocolloTestata &t, bool /*pbCercaSempre*/,
    bool pbAggNum, bool pbLeggiIvaRiep)
{
    bool risultato = true;
    const int16_t anno = annoRegistrazione(t);
    if (!numeraProtocollo(t)) {
        if (pbLeggiIvaRiep)
            LeggiDitAttivita(ctx, t);
        return true;
    }
    if (!(UgualeRidotto(t.obbProtocollo, "S") && UgualeRidotto(t.numAutom, "S") && t.inserimento)) {
        LeggiDitAttivita(ctx, t);
        if (pbLeggiIvaRiep) {
            int16_t ultPer = 0;
            risultato = LeggiIvaRiep(ctx, msg, t, anno, true, ultPer);
        }
        ContrValNumProt(ctx, msg, t);
        return risultato;
    }

    try {
        const SerieProt serie = SerieProtocollo(ctx, t.tipoReg, t.segnoPrinc, t.ncAcqNonSepar);
        QString numero;
        RigaNumeratore riga;
        if (pbAggNum && !UgualeRidotto(t.tipoArchivio, "F")) {
            int32_t n = 0;
            QString registrazione;
            switch (scriviNumero(ctx, msg, estrazioneTestata(ctx, t, anno, serie, NumNcSepar(ctx), 0), n,
                riga, registrazione)) {
            case EsitoScrittura::Abbandonato:
                return false;
            case EsitoScrittura::Doppio:
                t.rifiuto = testoRifiutoDoppio(n, registrazione);
                return false;
            case EsitoScrittura::Scritto:
                break;
            }
            if (n > 0) {
                numero = QString::number(n);
                const QString mostrato = t.numProt.trimmed();
                bool numerico = false;
                const qlonglong prima = mostrato.toLongLong(&numerico);
                t.modNumProt = !numerico || prima != n;
            }
        } else {
            riga = leggiRiga(ctx, anno, t.tipoReg.trimmed(), t.pref);
            if (const int32_t n = prossimo(riga, serie); n > 0)
                numero = QString::number(primoProtocolloLibero(ctx, t, anno, n, NumNcSepar(ctx)));
            // The protocol-numbering program makes the row; never asked from inside a save.
            if (!riga.esiste && !pbAggNum)
                lancia(ctx, QStringLiteral("CogeLin"), QStringLiteral("PrNu"));
        }
        if (!numero.isEmpty() || !riga.esiste)
            t.numProtModif = false;
        t.ditAttivita = riga.esiste ? riga.attivita : QString();
        if (!numero.isEmpty())
            t.numProt = numero;

        if (pbLeggiIvaRiep) {
            int16_t ultPer = 0;
            risultato = LeggiIvaRiep(ctx, msg, t, anno, true, ultPer);
        }
        if (numero.isEmpty())
            return risultato;

        if (UgualeRidotto(t.tipoReg, "V") && (Vuoto(t.numDoc) || !t.docModif)) {
            t.preDoc = t.pref;
            t.numDoc = t.numProt;
            t.dataDoc = t.dataProt;
        }
        t.prefErrato = false;
        // The register row of the registration date's year, whatever the year box says.
        const bool libroMargine = LibroRegimeMargine(ctx, anno, t.tipoReg.trimmed(), t.pref);
        const bool causaleMargine = UgualeRidotto(t.regimeMargine, "S");
        if (causaleMargine && !libroMargine) {
            t.prefErrato = true;
            t.messaggio = QStringLiteral("Prefisso Fattura senza flag regime del margine");
        } else if (!causaleMargine && libroMargine) {
            t.prefErrato = true;
            t.messaggio = QStringLiteral("Prefisso Fattura con flag regime del margine");
        }
        ContrValNumProt(ctx, msg, t);
        return risultato;
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
        return false;
    }
}

bool AggNumProt(Contesto &ctx, SinkMessaggi &msg, ProtocolloTestata &t)
{
    t.rifiuto.clear();
    if (!UgualeRidotto(t.obbProtocollo, "S"))
        return true;
    const bool automatica = t.inserimento && UgualeRidotto(t.numAutom, "S");
    const bool libro = !UgualeRidotto(t.tipoArchivio, "F");
    if (automatica && !t.numProtModif) {
        if (!LeggiNumProt(ctx, msg, t, true, true, false))
            return false;
        if (libro && numeraProtocollo(t))
            return true; // the draw has already looked for the number among the other entries
    }
    const int32_t numero = ggUtil().CLungo(t.numProt.trimmed());
    if (numero <= 0 || dataVuota(t.dataReg) || Vuoto(t.tipoReg) || causaleSenzaProtocollo(t)
        || !t.controllaDoppio)
        return true;
    try {
        const int16_t anno = annoRegistrazione(t);
        const bool ncSepar = NumNcSepar(ctx);
        QString registrazione;
        // A number typed over a shown entry's (the save checks only a changed one) moves the
        // numerator as a new entry's does: left behind, it would propose that number again.
        const bool cambiata = !t.inserimento && UgualeRidotto(t.numAutom, "S");
        if ((automatica || cambiata) && libro && numeraProtocollo(t)) {
            const SerieProt serie = SerieProtocollo(ncSepar, t.tipoReg, t.segnoPrinc, t.ncAcqNonSepar);
            int32_t n = 0;
            RigaNumeratore riga;
            switch (scriviNumero(
                ctx, msg, estrazioneTestata(ctx, t, anno, serie, ncSepar, numero), n, riga, registrazione)) {
            case EsitoScrittura::Abbandonato:
                return false;
            case EsitoScrittura::Doppio:
                break;
            case EsitoScrittura::Scritto:
                return true;
            }
        } else {
            registrazione = registrazioneConProtocollo(ctx, t, anno, numero, ncSepar);
        }
        if (registrazione.isEmpty())
            return true;
        t.rifiuto = testoRifiutoDoppio(numero, registrazione);
        return false;
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
        return false;
    }
}

std::optional<ProtocolloTratto> TraiNumeroProt(const Contesto &ctx, SinkMessaggi &msg, int16_t anno,
    const QString &tipoReg, const QString &pref, SerieProt serie, const QDate &dataProt, bool pbScrivi)
{
    const Estrazione e { anno, tipoReg.trimmed(), pref, serie, dataProt, 0, {}, {} };
    ProtocolloTratto tratto;
    RigaNumeratore riga;
    if (pbScrivi) {
        QString registrazione;
        if (scriviNumero(ctx, msg, e, tratto.numero, riga, registrazione) == EsitoScrittura::Abbandonato)
            return std::nullopt;
    } else {
        riga = leggiRiga(ctx, anno, e.tipoReg, pref);
        tratto.numero = prossimo(riga, serie);
    }
    tratto.rigaNuova = !riga.esiste;
    tratto.attivita = riga.attivita;
    return tratto;
}

void VerifEleRegIvaOK(const Contesto &ctx, ProtocolloTestata &t)
{
    const QString tipo = QStringLiteral(",") + t.tipoCausale.trimmed().toUpper() + QStringLiteral(",");
    QString codice = t.pref;
    if (QStringLiteral(",V,VS,IS,").contains(tipo))
        t.prefErrato = !VerifRegIvaVen(ctx, codice, true);
    else if (QStringLiteral(",A,AS,PS,").contains(tipo))
        t.prefErrato = !VerifRegIvaAcq(ctx, codice, true);
    else if (QStringLiteral(",C,CV,").contains(tipo))
        t.prefErrato = !VerifRegIvaCorr(ctx, codice, true);
}

void LeggiDitAttivita(const Contesto &ctx, ProtocolloTestata &t)
{
    t.ditAttivita
        = LeggiAttivitaReg(ctx, annoRegistrazione(t), t.tipoReg.trimmed(), t.pref, QString(), Numeratore);
}

bool LeggiIvaRiep(Contesto &ctx, SinkMessaggi &msg, ProtocolloTestata &t, int16_t piAnno, bool pbVerEsist,
    int16_t &piUltPerElab)
{
    QString attivita = t.ditAttivita;
    if (Vuoto(attivita) && !Vuoto(t.causale) && !UgualeRidotto(t.tipoDett, "F")
        && !UgualeRidotto(t.ivaCassaAttiva, "N"))
        attivita = AttivitaNessuna;
    QVariantList campi { QStringLiteral("UltPerElab"), QStringLiteral("TipoLiq"),
        QStringLiteral("DataUltAgg"), QStringLiteral("IvaPerCassaUltAgg"), QStringLiteral("IvaPerCassaDa"),
        QStringLiteral("IvaPerCassaA") };
    if (CaricaIvaRiep(ctx, msg, campi, piAnno, attivita)) {
        piUltPerElab = ggUtil().CIntero(campi[0]);
        t.tipoLiqIva = testoDa(campi[1]);
        t.dataUltAggIva = testoDa(campi[2]);
        t.ivaCassaUltAgg = testoDa(campi[3]);
        t.riepIvaCassaDa = testoDa(campi[4]);
        t.riepIvaCassaA = testoDa(campi[5]);
        return true;
    }
    t.tipoLiqIva = QStringLiteral("M");
    piUltPerElab = 0;
    t.dataUltAggIva.clear();
    t.ivaCassaUltAgg.clear();
    t.riepIvaCassaDa.clear();
    t.riepIvaCassaA.clear();
    if (pbVerEsist) {
        if (Vuoto(t.ditAttivita) && !Vuoto(t.causale))
            t.messaggio = QStringLiteral("Manca codice attività - Verificare Libri Iva");
        else if (!Vuoto(t.ditAttivita) && piAnno != 0 && piAnno != DataVuota.year())
            lancia(ctx, QStringLiteral("CogeGIva"), QStringLiteral("DGIv"));
    }
    return false;
}

void ContrValNumProt(const Contesto &ctx, SinkMessaggi &msg, ProtocolloTestata &t)
{
    t.avvisoProt.clear();
    if (!UgualeRidotto(t.obbProtocollo, "S"))
        return;
    if (dataVuota(t.dataReg) || t.dataRegErrata || dataVuota(t.dataProt) || t.dataProtErrata
        || Vuoto(t.numProt) || t.numProtErrato || t.prefErrato || Vuoto(t.tipoReg)
        || causaleSenzaProtocollo(t))
        return;
    try {
        const int16_t anno = annoRegistrazione(t);
        const QString tipoReg = t.tipoReg.trimmed();
        // "057" and "57" are the same protocol number.
        const int32_t numero = ggUtil().CLungo(t.numProt.trimmed());
        const bool ncSepar = NumNcSepar(ctx);
        const SerieProt serie = SerieProtocollo(ncSepar, tipoReg, t.segnoPrinc, t.ncAcqNonSepar);
        if (t.inserimento) {
            const SerieProt s
                = serie == SerieProt::NoteCredito ? SerieProt::NoteCredito : SerieProt::Ordinaria;
            const RigaNumeratore r = leggiRiga(ctx, anno, tipoReg, t.pref);
            if (r.esiste) {
                const int32_t ultimo = r.ultimo(s);
                const QDate dataUltima = r.dataUltima(s);
                if ((!dataVuota(dataUltima) && dataUltima > t.dataProt)
                    || (t.numProtModif && numero != ultimo + 1))
                    t.avvisoProt = AvvisoNonInSequenza;
                else if (numero == ultimo + 1)
                    t.numProtModif = false;
            }
        }

        if (!registrazioneConProtocollo(ctx, t, anno, numero, ncSepar).isEmpty()) {
            // A number the program proposed to a new entry and another station took meanwhile is
            // drawn again at the save anyway: the next free one is shown, with no warning.
            if (t.inserimento && UgualeRidotto(t.numAutom, "S") && !t.numProtModif) {
                t.numProt = QString::number(primoProtocolloLibero(ctx, t, anno, numero, ncSepar));
                return;
            }
            t.avvisoProt = AvvisoNumeroDoppio;
            MostraMessaggio(msg,
                QStringLiteral(
                    "Attenzione: Esiste un'altra registrazione con stesso prefisso, numero e anno data "
                    "protocollo"));
        }
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
    }
}

} // namespace pn
