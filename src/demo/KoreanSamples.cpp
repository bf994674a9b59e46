/*
 * Makes up Korean shop data (names, addresses, phone numbers, barcodes, products) by joining
 * random picks from fixed lists with random numbers. The functions change nothing but the caller's
 * DemoRandom, so a result depends on how many draws came before it. Adding, removing or reordering
 * a draw, or resizing a list, therefore changes the data that one variant yields. Results are not
 * checked against earlier ones, so values can repeat.
 */
#include "demo/KoreanSamples.h"

namespace korean_samples {
namespace {

const QStringList& surnames()
{
    static const QStringList list{"김", "이", "박", "최", "정", "강", "조", "윤", "장", "임", "한", "오", "서", "신", "권", "황", "안", "송", "류", "홍"};
    return list;
}

const QStringList& givenSyllables()
{
    static const QStringList list{"민", "서", "지", "현", "준", "우", "영", "수", "은", "하", "윤", "진", "성", "혜", "동", "재", "경", "미", "태", "소", "나", "연", "호", "희", "똠"};
    return list;
}

// A product before random variation: the text is UTF-8, category is a zero-based index into
// categoryNames(), and price is the base in won.
struct ProductKind
{
    const char* name;
    const char* size;
    const char* unit;
    int category;
    int price;
};

// product() takes the row count from std::size, so a row can be added without touching other code,
// as long as its category stays within categoryNames().
const ProductKind kProducts[] = {
    {"볼펜", "0.7mm", "자루", 0, 500},        {"젤펜", "0.5mm", "자루", 0, 1200},
    {"연필", "HB", "자루", 0, 400},           {"샤프", "0.5mm", "자루", 0, 2500},
    {"형광펜", "5색", "세트", 0, 3000},       {"네임펜", "유성", "자루", 0, 900},
    {"스프링노트", "A5", "권", 1, 1500},      {"대학노트", "B5", "권", 1, 1800},
    {"A4용지", "80g 500매", "묶음", 1, 6500}, {"포스트잇", "76x76", "패드", 1, 1300},
    {"스테이플러", "10호", "개", 2, 4500},     {"클립", "33mm 100개", "통", 2, 1000},
    {"수정테이프", "5mm", "개", 2, 1500},      {"가위", "175mm", "개", 2, 3000},
    {"L자화일", "A4 10매", "묶음", 3, 2000},   {"바인더", "3공 A4", "권", 3, 4000},
    {"클리어화일", "A4 20매", "권", 3, 2500},  {"색연필", "24색", "세트", 4, 8000},
    {"수채물감", "18색", "세트", 4, 9500},     {"스케치북", "8절", "권", 4, 2500},
    {"지우개", "소", "개", 5, 300},            {"자", "30cm", "개", 5, 700},
    {"딱풀", "25g", "개", 5, 800},             {"필통", "지퍼형", "개", 5, 5500},
};

} // namespace

// The order matters: kProducts refers to these names by position, so a new one belongs at the end.
const QStringList& categoryNames()
{
    static const QStringList list{"필기구", "노트/지류", "사무용품", "화일/바인더", "미술용품", "학용품"};
    return list;
}

const QStringList& makerNames()
{
    static const QStringList list{"한빛문구", "새솔산업", "가온제지", "누리펜", "다온오피스",
                                  "별빛화방", "솔빛문화", "아람산업", "하늘연필", "미리내상사"};
    return list;
}

QString companyName(DemoRandom& rng, bool supplier)
{
    static const QStringList heads{"대한", "한국", "서울", "동방", "미래", "푸른", "새한", "삼우", "대성", "한길", "우리", "제일", "동아", "태양", "금강", "백두"};
    static const QStringList customerTails{"문구", "오피스", "서점", "문구센터", "팬시", "학교매점", "사무기기"};
    static const QStringList supplierTails{"상사", "유통", "산업", "물산", "제지", "무역", "도매"};
    QString name = rng.pick(heads) + rng.pick(supplier ? supplierTails : customerTails);
    // A name gets a prefix or a branch suffix, never both. The second chance is drawn only when
    // the first fails, so about 30% get the prefix and 25% of the other 70%, or 17.5%, the suffix.
    if (rng.chance(30))
        name = QStringLiteral("(주)") + name;
    else if (rng.chance(25))
        name += QStringLiteral(" ") + rng.pick({"본점", "지점", "2호점", "역점"});
    return name;
}

QString personName(DemoRandom& rng)
{
    return rng.pick(surnames()) + rng.pick(givenSyllables()) + rng.pick(givenSyllables());
}

QString department(DemoRandom& rng)
{
    // The repeated empty entry is a weight: two of six picks leave the department blank.
    static const QStringList list{"", "", "영업부", "구매팀", "총무과", "본사"};
    return rng.pick(list);
}

QString workplace(DemoRandom& rng)
{
    // Weighted the same way, with two blanks in nine.
    static const QStringList list{"", "", "한빛초등학교", "새솔중학교", "구청", "우체국", "보건소", "가온병원", "누리은행"};
    return rng.pick(list);
}

Address address(DemoRandom& rng)
{
    struct Place { const char* up; int zip; };
    static const Place places[] = {
        {"서울특별시 강남구 테헤란로", 6236}, {"서울특별시 종로구 종로", 3190},   {"서울특별시 마포구 월드컵북로", 3925},
        {"부산광역시 해운대구 센텀중앙로", 48058}, {"대구광역시 중구 동성로", 41911}, {"인천광역시 남동구 인주대로", 21556},
        {"광주광역시 서구 상무중앙로", 61949}, {"대전광역시 유성구 대학로", 34134}, {"경기도 수원시 팔달구 정조로", 16253},
        {"경기도 성남시 분당구 판교역로", 13529}, {"강원특별자치도 춘천시 중앙로", 24264}, {"제주특별자치도 제주시 중앙로", 63166},
    };
    const Place& p = places[rng.below(static_cast<int>(std::size(places)))];
    Address a;
    // Adds 0 to 39 to the base and pads to five digits, which keeps the leading zero: 3190 + 5
    // gives "03195".
    a.zip = QStringLiteral("%1").arg(p.zip + rng.below(40), 5, 10, QLatin1Char('0'));
    a.up = QString::fromUtf8(p.up) + QStringLiteral(" %1").arg(rng.between(1, 350));
    a.down = rng.chance(50) ? QStringLiteral("%1동 %2호").arg(rng.between(101, 110)).arg(rng.between(101, 1505))
                            : QStringLiteral("%1층").arg(rng.between(1, 12));
    return a;
}

QString phone(DemoRandom& rng)
{
    static const QStringList areas{"02", "031", "032", "051", "053", "062", "042", "064"};
    // The last group is padded to four digits, so 7 becomes "0007".
    return QStringLiteral("%1-%2-%3").arg(rng.pick(areas)).arg(rng.between(200, 999)).arg(rng.between(0, 9999), 4, 10, QLatin1Char('0'));
}

QString mobile(DemoRandom& rng)
{
    return QStringLiteral("010-%1-%2").arg(rng.between(2000, 9999)).arg(rng.between(0, 9999), 4, 10, QLatin1Char('0'));
}

QString businessNumber(DemoRandom& rng)
{
    return QStringLiteral("%1-%2-%3").arg(rng.between(101, 899)).arg(rng.between(1, 99), 2, 10, QLatin1Char('0'))
        .arg(rng.between(0, 99999), 5, 10, QLatin1Char('0'));
}

QString barcode(DemoRandom& rng)
{
    QString digits = QStringLiteral("880");
    for (int i = 0; i < 9; ++i)
        digits += QChar(u'0' + rng.below(10));
    // The EAN-13 check digit: the twelve digits are weighted 1, 3, 1, 3 from the left and summed.
    // For 880000000000 the sum is 8 + 24 = 32, so the check digit is 8.
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (digits.at(i).unicode() - u'0') * (i % 2 ? 3 : 1);
    // The outer % 10 turns a 10 into 0 when the sum is already a multiple of ten; without it the
    // character after '9' would be appended.
    return digits + QChar(u'0' + (10 - sum % 10) % 10);
}

Product product(DemoRandom& rng)
{
    const ProductKind& k = kProducts[rng.below(static_cast<int>(std::size(kProducts)))];
    static const QStringList qualifiers{"", "", "프리미엄 ", "학생용 ", "사무용 ", "친환경 ", "미니 "};
    static const QStringList colours{"", "", " 검정", " 파랑", " 빨강", " 혼합"};
    Product p;
    // Only category 0, the writing tools, draws a colour, so other products use one draw fewer.
    p.name = rng.pick(qualifiers) + QString::fromUtf8(k.name) + (k.category == 0 ? rng.pick(colours) : QString());
    p.size = QString::fromUtf8(k.size);
    p.unit = QString::fromUtf8(k.unit);
    p.category = k.category;
    // Prices end in 0 won, as shop prices do.
    p.price = (k.price * rng.between(80, 150) / 100) / 10 * 10;
    return p;
}

} // namespace korean_samples
