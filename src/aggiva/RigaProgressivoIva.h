#pragma once

#include "platform/util/Valuta.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace pn {

struct Contesto;

// A key column of a progressive row and its value: a number, or a text. An empty or blank text is
// the empty key, which the key columns hold as '' (a Null left by older archives is found alike).
struct ChiaveProgressivoIva
{
    QString colonna;
    QVariant valore;
};

// The key of an `IvaProg` row (or of its simulation twin).
std::vector<ChiaveProgressivoIva> ChiaveIvaProg(
    int16_t anno, const QString &iva, const QString &tipoReg, const QString &pref, int16_t periodo);

// One row of a progressive table (`IvaProg`, `IvaProgPeriod`, `Plafond`, `PdcProgIva` and their
// simulation twins), found by its key. Every progressive is moved by this one rule. The row is read
// only when asked whether it is there (Esiste); until then the moves are kept, and Scrivi hands
// them to the database in one statement that adds them to the row's stored values. When that
// touches no row (the row is missing, its empty key is an old archive's Null, or a sum would leave
// the amounts' range), or once the row has been read, the moves are made on the values read and
// Scrivi writes the moved columns to the row found, or adds the row with its key and the moved
// columns when it was missing (the other columns take their default 0); when another user added
// that row meanwhile, the moves are added to it. A sum outside the amounts' range is refused. A
// failing statement raises its error.
class RigaProgressivoIva
{
public:
    // `colonne`: the columns it may move, read with the row.
    RigaProgressivoIva(const Contesto &ctx, const QString &tabella, std::vector<ChiaveProgressivoIva> chiave,
        const QStringList &colonne);

    // Whether the row is there; read on the first call.
    bool Esiste();
    // The column plus `importo` (negative takes off), rounded to the decimals of the management
    // currency. A column without a value counts as 0.
    void Muovi(const QString &colonna, Valuta importo);
    void Muovi(const char *colonna, Valuta importo) { Muovi(QString::fromLatin1(colonna), importo); }
    // A counting column plus `n`.
    void Conta(const QString &colonna, int32_t n);
    void Scrivi();

private:
    // A move kept until the row is read or written.
    struct Mossa
    {
        QString colonna;
        Valuta importo;
        int32_t n = 0;
    };

    void leggi();
    void muoviLetta(const QString &colonna, Valuta importo);
    void contaLetta(const QString &colonna, int32_t n);
    // The kept moves added by the database to the row of the key; false when no row was touched.
    bool scriviRelativo();
    void scriviLetta();
    // The columns moved, in the order first moved.
    QStringList colonneMosse() const;
    // The text of the relative write of the kept moves, and the same kept for the next row of its
    // shape.
    QString testoRelativo(const QStringList &colonne) const;
    const QString &testoRelativoTenuto(const QStringList &colonne) const;
    // The key sought (an empty text is the empty key only), and its values in the text's order.
    QString condizioneChiave() const;
    void valoriChiave(QVariantList &valori) const;
    // The key of the row found, its values appended to `valori`.
    QString condizioneTrovata(QVariantList &valori) const;
    QString segnapostoMosso(const QString &colonna) const;
    QString nomeProgressivo(const QString &colonna) const;

    const Contesto &ctx_;
    QString tabella_;
    std::vector<ChiaveProgressivoIva> chiave_;
    QStringList colonne_;
    bool letta_ = false;
    bool esiste_ = false;
    std::vector<Mossa> mosse_; // while the row is not read, in the order made
    // the key of the row found, as stored: the row written is that one
    std::vector<QVariant> chiaveTrovata_;
    std::map<QString, QVariant> letti_;
    QStringList ordine_; // the moved columns, in the order first moved (their values in letti_)
    std::set<QString> conteggi_; // the counting columns among them
};

} // namespace pn
