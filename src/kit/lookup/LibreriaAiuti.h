#pragma once

#include "kit/lookup/AziAiuti.h"
#include "kit/lookup/OggettoOpzioni.h"
#include "platform/db/GestRecDat.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <optional>

class QLineEdit;
class QWidget;

namespace pn {

class DbConn;
class DbDao;
class MenuClient;
struct Contesto;
struct DescrizioneTabella;
class frmAiuto;

// The description a decode writes for a code that is not in its table.
inline const QString DescrInesistente = QStringLiteral("** INESISTENTE **");

// The suite's lookup library, our own: decodes codes against the company database and opens the
// "Aiuto" list on a field. It knows every table the program names through one table of
// descriptions (TabelleAiuto.h). Decodes answer -1 when the code exists and 0 otherwise (also
// when there is nothing to decode). Values reach SQL only through the typed formatter; column
// names only when the catalogue knows them for that table.
class LibreriaAiuti : public AziAiuti
{
public:
    LibreriaAiuti();
    ~LibreriaAiuti() override;
    LibreriaAiuti(const LibreriaAiuti &) = delete;
    LibreriaAiuti &operator=(const LibreriaAiuti &) = delete;

    EventiAziAiuti &OggettoCollegamento() override { return eventi_; }
    // The list window, created on first use; it lives as long as the library.
    frmAiuto *FormAiuto();

    // Prepares the library for lookups on the company connection. The main window and the
    // context come back as they went in: this library replaces neither.
    void Inizializza(QWidget *&principale, MenuClient *&host, Contesto *&contesto, DbConn &conn,
        const QString &chiaveConn, DbDao *dao, int32_t coloreNormale, int32_t coloreErrore,
        const QString &letteraProgramma, const QString &formatoData);
    bool Inizializzata() const { return conn_ != nullptr; }

    // Decodes the code of the field against the table `psTabella` ("Conto", "Causale", "Moneta" …)
    // and writes the description (`psCampoDescr`, or the table's own description column) into
    // `ctlDescr`. `pvValori`, when it holds column names, comes back holding their values in the
    // same order. A code not found shows "** INESISTENTE **" and, unless `pbDecodSemplice`, paints
    // the field in the error colour; an empty code clears the description. For "Conto" a selector
    // of kind 1, 2 or 3 admits only accounts of that kind; `psFiltro` is a further condition of
    // the program's own.
    int16_t DecodCodice(const QString &psTabella, QLineEdit *ctlCodice, QWidget *ctlDescr,
        const QVariant &pvSelettore, bool pbDecodSemplice, const QString &psCampoDescr, int16_t piOpzione,
        QVariant &pvValori, const QString &psFiltro);
    // The same for a code given as a value, with the description handed back in `pvDescr`. For
    // an account a code of two characters at most is the master alone, the caller's condition
    // naming group and account.
    int16_t DecodCodiceSegno(const QString &psTabella, const QVariant &pvCodice, QVariant &pvDescr,
        const QVariant &pvSelettore, bool pbFlag, bool pbDecodSemplice, int16_t piOpzione,
        const QString &psCampoDescr, const QVariant &pvRiservato, QVariant &pvValori,
        const QString &psFiltro);
    // What DecodCodiceSegno reads of a code, without a selector or a filter, as a condition of a
    // write (GestRecDat::AggiornaRecSe) that holds while the table has the code; `rifiuto` tells
    // the operator when it no longer does. None for an empty code or one it would not read.
    std::optional<RequisitoScrittura> RequisitoCodice(
        const QString &psTabella, const QString &codice, const QString &rifiuto);
    // A decode named by table and key column ("BeniUsati", "BeneUsato"); `piTipoChiave` is the
    // FormatSql type of the key (8 text); an empty code gives an empty description.
    int16_t DecodCodiceBeneUsato(const QString &psTabella, const QString &psCampoChiave, QLineEdit *ctlCodice,
        QWidget *ctlDescr, bool pbDecodSemplice, bool pbFlag, int16_t piTipoChiave,
        const QString &psCampoDescr, QVariant &pvValori, const QVariant &pvRiservato,
        const QString &psFiltro);

    // Opens the list of the table on the field. F2 (113) and the negative modes start from a
    // search for the field's text; F3 to F12 list the rows from the field's code onwards. A
    // chosen row writes its code (an account as its plain digits) and description into the
    // field and `ctlDescr`, sets `piScelto` to 1 and answers -1; Esc answers 0 and leaves the
    // field as it was. With the option "RetZeroRec" at 1 a list without rows does not open: the
    // description shows "** INESISTENTE **" and the answer is 1. `psCampi` names further columns.
    QVariant ApriLista(const QString &psTabella, QLineEdit *ctlCodice, QWidget *ctlDescr, int16_t piKeyCode,
        QWidget *frmAttiva, const QVariant &pvSelettore, int16_t &piScelto, int16_t piOpzLista,
        const QString &psCampi, const QString &psFiltro);

    // The window service: the exchange rate of the currency `pvCodice` holding at the date
    // `pvData` (the latest from that date back), written into `ctlDestinazione` with the number
    // format `psFormato`, its date in `pdDataTrovata`; False and the empty date when there is none.
    QVariant ServizioForm(const QVariant &pvCodice, const QVariant &pvData, QLineEdit *ctlDestinazione,
        QDate &pdDataTrovata, const QString &psFormato, bool pbFlag, int16_t piOpzione);

    // The value of any column of the row chosen in the last list ("Email3"); empty when the
    // column was not in the list or no row was chosen.
    QVariant RetVal(const QString &colonna) const;

    OggettoOpzioni &ParametriAiuto() { return parametri_; }
    OggettoOpzioni &OpzioniAiuto() { return opzioni_; }
    // A named value handed to the library by the program ("MostraImg").
    void LeggiPersAiuto(const QString &nome, int16_t tipo, const QVariant &valore);
    QVariant ValorePersAiuto(const QString &nome) const { return pers_.value(nome.toLower()); }

private:
    struct Esito
    {
        bool trovato = false;
        QString descrizione;
        QVariantList valori;
    };
    const DescrizioneTabella &descrizione(const QString &id) const;
    void controllaInizializzata() const;
    // Reads the row whose code columns equal `parti`; `valori` in: names, out: values.
    // The conditions of a read of the code by its columns, the values bound in order into `valori`.
    QString condizioneCodice(const DescrizioneTabella &d, const QStringList &colonneCodice,
        const QStringList &parti, int16_t tipoSql, const QString &tipoConto, const QString &filtro,
        QVariantList &valori) const;
    Esito leggi(const DescrizioneTabella &d, const QStringList &colonneCodice, const QStringList &parti,
        int16_t tipoSql, const QString &campoDescr, const QVariant &nomi, const QString &tipoConto,
        const QString &filtro);
    bool preparaDecod(const DescrizioneTabella &d, const QString &campo, const QVariant &valore,
        bool soloDecod, const QString &filtro);
    std::vector<QStringList> righeLista(const DescrizioneTabella &d, const QStringList &colonne,
        const QString &tipoConto, const QString &filtro, const QString &ricerca, const QString &daCodice);

    EventiAziAiuti eventi_;
    QStringList colonneScelte_;
    QStringList rigaScelta_;
    OggettoOpzioni parametri_;
    OggettoOpzioni opzioni_;
    QHash<QString, QVariant> pers_;
    std::unique_ptr<frmAiuto> form_;
    DbConn *conn_ = nullptr;
    QString chiave_;
    int32_t coloreNormale_ = 0xFFFFFF;
    int32_t coloreErrore_ = 255;
};

// The process-wide lookup library that the decoding routines of the program use; the start-up
// points it at the library it initialised.
extern LibreriaAiuti *ggAziAiuti;

} // namespace pn
