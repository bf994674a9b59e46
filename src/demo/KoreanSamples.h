#pragma once

#include "demo/DemoRandom.h"

#include <QString>

// Plausible Korean names, addresses and numbers for the demo database. None of them is a real
// business: the name parts are combined at random.
namespace korean_samples {

struct Address
{
    QString zip;   // five-digit postal code
    QString up;    // city, district and road
    QString down;  // building number and detail
};

struct Product
{
    QString name;
    QString size;  // 규격
    QString unit;  // 단위
    int category;  // index into categoryNames()
    int price;     // consumer price in won
};

QString companyName(DemoRandom& rng, bool supplier);
QString personName(DemoRandom& rng);
QString department(DemoRandom& rng);
QString workplace(DemoRandom& rng);
Address address(DemoRandom& rng);
QString phone(DemoRandom& rng);
QString mobile(DemoRandom& rng);
QString businessNumber(DemoRandom& rng);
// An EAN-13 barcode with the Korean prefix 880 and a valid check digit.
QString barcode(DemoRandom& rng);
Product product(DemoRandom& rng);
const QStringList& categoryNames();
const QStringList& makerNames();

} // namespace korean_samples
