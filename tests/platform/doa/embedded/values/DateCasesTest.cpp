#include "../EngineFixture.h"

#include "core/DateTime.h"

#include <string>
#include <vector>

// Dates as the server answers them, case by case: each answer (a query's rows, one
// a line, cells joined by "|"; or the error) is the one the SQL Language Reference
// (Format Models, Datetime Functions, Literals) and the Database Error Messages give.

namespace {

using DateCase = StatementCase;

// One row born on Saturday 16 March 2024 at 10:30, in a session that writes dates as DD.MM.YYYY.
const std::vector<std::string> kBorn = {
    "alter session set nls_date_format = 'DD.MM.YYYY'", "create table t (id number, born date, note varchar2(30))",
    "insert into t values (1, to_date('16.03.2024 10:30:00', 'DD.MM.YYYY HH24:MI:SS'), null)"};
const std::vector<std::string> kSession = {"alter session set nls_date_format = 'DD.MM.YYYY'"};
const std::vector<std::string> kUkrainian = {"alter session set nls_date_format = 'DD.MM.YYYY'",
                                             "alter session set nls_date_language = UKRAINIAN"};

const DateCase kCases[] = {
    // A numeric element's suffix: TH an ordinal, SP a spelled number, SPTH or THSP
    // both; always in English, in the letter case of the element.
    {"OrdinalDays",
     {},
     "select to_char(date '2024-03-01', 'fmDDTH'), to_char(date '2024-03-02', 'fmddth'), to_char(date "
     "'2024-03-03', 'DDTH'), to_char(date '2024-03-11', 'DdTH'), to_char(date '2024-03-22', 'DDTH') from dual",
     "1ST|2nd|03RD|11th|22ND"},
    {"SpelledNumbers", kBorn,
     "select to_char(born, 'DDSP'), to_char(born, 'Ddsp'), to_char(born, 'ddspth'), to_char(born, 'YYYYSP') from t",
     "SIXTEEN|Sixteen|sixteenth|TWO THOUSAND TWENTY-FOUR"},
    {"SpelledOrdinals",
     {},
     "select to_char(date '2024-03-21', 'DDSPTH'), to_char(date '2024-03-12', 'DDTHSP'), to_char(date "
     "'2024-03-30', 'DDSPTH'), to_char(date '2024-03-03', 'MMSPTH') from dual",
     "TWENTY-FIRST|TWELFTH|THIRTIETH|THIRD"},
    {"SpelledHundredsAndThousands",
     {},
     "select to_char(date '2024-12-31', 'DDDSP'), to_char(date '2024-01-01', 'JSP') from dual",
     "THREE HUNDRED SIXTY-SIX|TWO MILLION FOUR HUNDRED SIXTY THOUSAND THREE HUNDRED ELEVEN"},
    {"SpelledWordsEachWithACapital",
     {},
     "select to_char(date '2030-12-30', 'Ccthsp'), to_char(date '2030-12-30', 'Ccsp'), to_char(date "
     "'2030-12-30', 'ssspth') from dual",
     "Twenty-First|Twenty-One|zeroeth"},
    {"SpelledInEnglishInAnyLanguage", kUkrainian, "select to_char(date '2024-03-16', 'DDSPTH') from dual", "SIXTEENTH"},
    // A date used as a text is the text of the session's NLS_DATE_FORMAT, and a text compared with a date reads through
    // it.
    {"LengthOfADate", kBorn, "select length(born) from t", "10"},
    {"SubstrOfADate", kBorn, "select substr(born, 1, 5) from t", "16.03"},
    {"LikeOnADate", kBorn, "select count(*) from t where born like '16%'", "1"},
    {"DateJoinedToText", kBorn, "select born || '' from t", "16.03.2024"},
    {"DateInAListOfTexts", kBorn, "select id from t where trunc(born) in ('15.03.2024', '16.03.2024')", "1"},
    {"DateIntoATextColumn", kBorn, "update t set note = born", ""},
    {"DateInATextColumnIsItsText",
     {kBorn[0], kBorn[1], kBorn[2], "update t set note = born"},
     "select note from t",
     "16.03.2024"},
    {"TheLogonsFormatWritesTheTime",
     {"alter session set nls_date_format='dd.mm.yyyy hh24:mi:ss'", kBorn[1], kBorn[2]},
     "select born || '', length(born) from t",
     "16.03.2024 10:30:00|19"},
    {"TextComparedWithADate", kBorn, "select id from t where trunc(born) = '16.03.2024'", "1"},
    {"IsoTextIsNotTheSessionsFormat", kBorn, "select id from t where born = '2024-03-16'",
     "ORA-01861: literal does not match format string"},
    {"UpperOfADateInUkrainian",
     {kUkrainian[0], kUkrainian[1], "alter session set nls_date_format = 'DD Mon YYYY'"},
     "select upper(date '2024-03-16') from dual",
     "16 БЕР 2024"},
    // Format models of to_char.
    {"FillModeDropsLeadingZeros", kSession, "select to_char(date '2024-03-05', 'FMDD.MM.YYYY') from dual", "5.3.2024"},
    {"SecondFillModeTurnsItOff", kSession, "select to_char(date '2024-03-05', 'FMDD.FMMM') from dual", "5.03"},
    {"MonthPaddedToTheLongestName", kSession, "select to_char(date '2024-03-16', 'Month|MONTH|month') from dual",
     "March    |MARCH    |march    "},
    {"MonthAndDayNamesInFillMode", kSession, "select to_char(date '2024-03-16', 'FMDay, Month DD') from dual",
     "Saturday, March 16"},
    {"AbbreviationsInTheirCase", kSession, "select to_char(date '2024-03-16', 'Mon MON mon Dy DY dy') from dual",
     "Mar MAR mar Sat SAT sat"},
    {"DayPaddedToTheLongestName", kSession, "select to_char(date '2024-03-16', 'DAY|') from dual", "SATURDAY |"},
    {"DayOfYearQuarterAndWeeks", kSession, "select to_char(date '2024-12-31', 'DDD Q WW W IW IYYY') from dual",
     "366 4 53 5 01 2025"},
    {"WeekOfTheYearCountsFromTheFirst", kSession,
     "select to_char(date '2024-01-07', 'WW'), to_char(date '2024-01-08', 'WW') from dual", "01|02"},
    {"JulianDay", kSession, "select to_char(date '2000-01-01', 'J') from dual", "2451545"},
    {"TwelveHourClockWithMeridian", kSession,
     "select to_char(to_date('13:05', 'HH24:MI'), 'HH:MI AM|HH12 p.m.|HH24') from dual", "01:05 PM|01 p.m.|13"},
    {"MidnightIsTwelveAm", kSession, "select to_char(date '2024-03-16', 'HH12 AM') from dual", "12 AM"},
    {"YearElements", kSession, "select to_char(date '2024-03-16', 'YYYY YYY YY Y RR RRRR Y,YYY CC') from dual",
     "2024 024 24 4 24 2024 2,024 21"},
    {"CenturyOfTheYear2000", kSession, "select to_char(date '2000-06-01', 'CC') from dual", "20"},
    {"SecondsPastMidnight", kBorn, "select to_char(born, 'SSSSS') from t", "37800"},
    {"QuotedTextAndPunctuation", kSession, "select to_char(date '2024-03-16', '\"year\" YYYY, \"day\" DD;') from dual",
     "year 2024, day 16;"},
    {"RomanMonth", kSession, "select to_char(date '2024-03-16', 'RM|FMRM') from dual", "III |III"},
    {"DayOfWeekFromSundayInAmerica", kSession, "select to_char(date '2024-03-16', 'D') from dual", "7"},
    {"DayOfWeekFromMondayInUkraine",
     {kSession[0], "alter session set nls_territory = UKRAINE"},
     "select to_char(date '2024-03-16', 'D') from dual",
     "6"},
    {"UnknownElement", kSession, "select to_char(sysdate, 'YYYY-XX') from dual",
     "ORA-01821: date format not recognized"},
    // NLS_DATE_LANGUAGE.
    {"UkrainianNames", kUkrainian, "select to_char(date '2024-03-16', 'FMDay DD Month YYYY') from dual",
     "Субота 16 Березень 2024"},
    {"UkrainianNamesInCapitals", kUkrainian, "select to_char(date '2024-03-16', 'FMDAY MONTH') from dual",
     "СУБОТА БЕРЕЗЕНЬ"},
    {"UkrainianNamesInSmallLetters", kUkrainian, "select to_char(date '2024-11-18', 'FMday month dy') from dual",
     "понеділок листопад пн"},
    {"UkrainianMonthReadBack", kUkrainian, "select to_date('16 березень 2024', 'DD Month YYYY') from dual",
     "16.03.2024"},
    {"UkrainianSessionKnowsNoEnglishNames", kUkrainian, "select to_date('16 March 2024', 'DD Month YYYY') from dual",
     "ORA-01843: not a valid month"},
    {"PlsqlWritesADateInTheSessionsLanguage",
     {kUkrainian[0], kUkrainian[1], "alter session set nls_date_format = 'DD Month YYYY'"},
     "declare d date := date '2024-03-16'; s varchar2(40); begin s := d; dbms_output.put_line(s); d := '17 "
     "Березень 2024'; dbms_output.put_line(to_char(d, 'DD.MM.YYYY')); end;",
     "16 Березень 2024\n17.03.2024"},
    {"UnknownDateLanguage",
     {},
     "alter session set nls_date_language = KLINGON",
     "ORA-12705: Cannot access NLS data files or invalid environment specified"},
    {"DateLanguageInTheSessionParameters", kUkrainian,
     "select value from nls_session_parameters where parameter = 'NLS_DATE_LANGUAGE'", "UKRAINIAN"},
    // trunc and round of dates, by every unit.
    {"TruncToMonthQuarterYear", kBorn, "select trunc(born, 'MM'), trunc(born, 'Q'), trunc(born, 'YYYY') from t",
     "01.03.2024|01.01.2024|01.01.2024"},
    {"TruncToIsoWeekAndWeekOfYear", kBorn, "select trunc(born, 'IW'), trunc(born, 'WW'), trunc(born, 'W') from t",
     "11.03.2024|11.03.2024|15.03.2024"},
    {"TruncToTheWeekStartsOnSundayInAmerica", kBorn, "select trunc(born, 'DAY') from t", "10.03.2024"},
    {"TruncToHourAndMinute", kBorn,
     "select to_char(trunc(born, 'HH24'), 'HH24:MI'), to_char(trunc(born + 1/1440*5.5, 'MI'), 'HH24:MI:SS') from t",
     "10:00|10:35:00"},
    {"TruncToTheDayWithoutAFormat", kBorn, "select to_char(trunc(born), 'DD.MM.YYYY HH24:MI') from t",
     "16.03.2024 00:00"},
    {"TruncToTheCentury", kBorn, "select trunc(born, 'CC'), trunc(date '2000-12-31', 'CC') from t",
     "01.01.2001|01.01.1901"},
    {"TruncToTheIsoYear", kSession, "select trunc(date '2024-12-31', 'IYYY') from dual", "30.12.2024"},
    {"RoundToTheMonthOnThe16th", kSession,
     "select round(date '2024-03-16', 'MM'), round(date '2024-03-15', 'MM') from dual", "01.04.2024|01.03.2024"},
    {"RoundToTheYearOnJulyFirst", kSession,
     "select round(date '2024-07-01', 'YYYY'), round(date '2024-06-30', 'YEAR') from dual", "01.01.2025|01.01.2024"},
    {"RoundToTheQuarter", kSession, "select round(date '2024-02-16', 'Q'), round(date '2024-02-15', 'Q') from dual",
     "01.04.2024|01.01.2024"},
    {"RoundToTheDayAtNoon", kSession,
     "select round(to_date('16.03.2024 12:00', 'DD.MM.YYYY HH24:MI')), round(to_date('16.03.2024 11:59', "
     "'DD.MM.YYYY HH24:MI')) from dual",
     "17.03.2024|16.03.2024"},
    {"RoundToTheHour", kBorn, "select to_char(round(born, 'HH'), 'HH24:MI') from t", "11:00"},
    {"RoundToTheCentury", kSession, "select round(date '2051-01-01', 'CC'), round(date '2050-12-31', 'CC') from dual",
     "01.01.2101|01.01.2001"},
    {"TruncBySecondsIsNoUnit", kBorn, "select trunc(born, 'SS') from t", "ORA-01899: bad precision specifier"},
    {"TruncByAnUnknownFormat", kBorn, "select trunc(born, 'XX') from t", "ORA-01821: date format not recognized"},
    {"TruncByTwoUnits", kBorn, "select trunc(born, 'YYYY MM') from t", "ORA-01898: too many precision specifiers"},
    {"RoundBySecondsIsNoUnit", kBorn, "select round(born, 'SS') from t", "ORA-01899: bad precision specifier"},
    // to_date.
    {"TwoDigitYearIsOfThisCentury", kSession,
     "select to_char(to_date('16.03.75', 'DD.MM.YY'), 'YYYY'), to_char(to_date('16.03.24', 'DD.MM.YY'), 'YYYY') "
     "from dual",
     "2075|2024"},
    {"RrYearIsTheNearestCentury", kSession,
     "select to_char(to_date('16.03.75', 'DD.MM.RR'), 'YYYY'), to_char(to_date('16.03.24', 'DD.MM.RR'), 'YYYY') "
     "from dual",
     "1975|2024"},
    {"TwoDigitYearTakesFourDigits", kSession, "select to_date('16.03.1975', 'DD.MM.YY') from dual", "16.03.1975"},
    {"YearAloneIsTheFirstOfThisMonth", kSession,
     "select case when to_date('2020', 'YYYY') = add_months(trunc(sysdate, 'MM'), 12 * (2020 - extract(year from "
     "sysdate))) then 'yes' end from dual",
     "yes"},
    {"PackedDigits", kSession, "select to_date('240316', 'YYMMDD') from dual", "16.03.2024"},
    {"MonthNameEitherSpelling", kSession,
     "select to_date('16-MAR-2024', 'DD-MON-YYYY'), to_date('16 march 2024', 'DD MON YYYY') from dual",
     "16.03.2024|16.03.2024"},
    {"TwelveHourReadWithMeridian", kSession,
     "select to_char(to_date('01:30 PM', 'HH:MI AM'), 'HH24:MI'), to_char(to_date('12:10 AM', 'HH12:MI PM'), "
     "'HH24:MI') from dual",
     "13:30|00:10"},
    {"JulianDayRead", kSession, "select to_date('2451545', 'J') from dual", "01.01.2000"},
    {"DayOfYearRead", kSession, "select to_date('2024 060', 'YYYY DDD') from dual", "29.02.2024"},
    {"HourOf24Beyond23", kSession, "select to_date('24:00', 'HH24:MI') from dual",
     "ORA-01850: hour must be between 0 and 23"},
    {"HourOf12Beyond12", kSession, "select to_date('13', 'HH') from dual", "ORA-01849: hour must be between 1 and 12"},
    {"MinutesBeyond59", kSession, "select to_date('10:60', 'HH24:MI') from dual",
     "ORA-01851: minutes must be between 0 and 59"},
    {"SecondsBeyond59", kSession, "select to_date('10:00:60', 'HH24:MI:SS') from dual",
     "ORA-01852: seconds must be between 0 and 59"},
    {"SecondsOfTheDayBeyondTheDay", kSession, "select to_date('86400', 'SSSSS') from dual",
     "ORA-01853: seconds in day must be between 0 and 86399"},
    {"MonthBeyond12", kSession, "select to_date('16.13.2024', 'DD.MM.YYYY') from dual", "ORA-01843: not a valid month"},
    {"UnknownMonthName", kSession, "select to_date('16-XYZ-2024', 'DD-MON-YYYY') from dual",
     "ORA-01843: not a valid month"},
    {"DayBeyond31", kSession, "select to_date('32.01.2024', 'DD.MM.YYYY') from dual",
     "ORA-01847: day of month must be between 1 and last day of month"},
    {"DayBeyondTheMonth", kSession, "select to_date('31.04.2024', 'DD.MM.YYYY') from dual",
     "ORA-01839: date not valid for month specified"},
    {"DayOfYearBeyondTheYear", kSession, "select to_date('2023 366', 'YYYY DDD') from dual",
     "ORA-01848: day of year must be between 1 and 365 (366 for leap year)"},
    {"YearZero", kSession, "select to_date('01.01.0000', 'DD.MM.YYYY') from dual",
     "ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
    {"LettersForDigits", kSession, "select to_date('ab.01.2024', 'DD.MM.YYYY') from dual",
     "ORA-01858: a non-numeric character was found where a numeric was expected"},
    {"InputLongerThanTheFormat", kSession, "select to_date('16.03.2024 10', 'DD.MM.YYYY') from dual",
     "ORA-01830: date format picture ends before converting entire input string"},
    {"QuarterCannotBeRead", kSession, "select to_date('1 2024', 'Q YYYY') from dual",
     "ORA-01820: format code cannot appear in date input format"},
    {"FieldGivenTwice", kSession, "select to_date('16 16', 'DD DD') from dual", "ORA-01810: format code appears twice"},
    {"MeridianWithHh24", kSession, "select to_date('13:00 PM', 'HH24:MI PM') from dual",
     "ORA-01818: 'HH24' precludes use of meridian indicator"},
    {"NoMeridianWhereOneBelongs", kSession, "select to_date('01:00 XX', 'HH:MI AM') from dual",
     "ORA-01855: AM/A.M. or PM/P.M. required"},
    // Date arithmetic.
    {"DayAddedAndTakenAway", kBorn, "select trunc(born) + 1, trunc(born) - 1, 1 + trunc(born) from t",
     "17.03.2024|15.03.2024|17.03.2024"},
    {"DaysBetweenDates", kBorn, "select date '2024-03-01' - date '2024-02-01', trunc(born) - date '2024-03-15' from t",
     "29|1"},
    {"HoursAsFractionsOfADay", kBorn, "select to_char(born + 1/24, 'HH24:MI') from t", "11:30"},
    {"AddMonthsKeepsTheLastDay", kSession,
     "select add_months(date '2024-01-31', 1), add_months(date '2024-02-29', 12), add_months(date '2024-04-30', 1), "
     "add_months(date '2024-03-16', -3) from dual",
     "29.02.2024|28.02.2025|31.05.2024|16.12.2023"},
    {"MonthsBetween", kSession,
     "select months_between(date '2024-03-16', date '2024-01-16'), months_between(date '2024-03-31', date "
     "'2024-02-29'), to_char(round(months_between(date '2024-03-17', date '2024-03-16'), 4)) from dual",
     "2|1|.0323"},
    {"LastDay", kSession, "select last_day(date '2024-02-10'), last_day(date '2023-02-10') from dual",
     "29.02.2024|28.02.2023"},
    {"NextDay", kSession, "select next_day(date '2024-03-16', 'MONDAY'), next_day(date '2024-03-18', 'mon') from dual",
     "18.03.2024|25.03.2024"},
    {"NextDayInUkrainian", kUkrainian, "select next_day(date '2024-03-16', 'Понеділок') from dual", "18.03.2024"},
    {"NextDayOfNoDay", kSession, "select next_day(date '2024-03-16', 'FUNDAY') from dual",
     "ORA-01846: not a valid day of the week"},
    // Literals, extract and cast.
    {"DateLiteral", kSession, "select date '2024-03-16', date '2024-3-6' from dual", "16.03.2024|06.03.2024"},
    {"DateLiteralInTheSessionsFormat", kSession, "select date '16.03.2024' from dual",
     "ORA-01861: literal does not match format string"},
    {"DateLiteralWithATime", kSession, "select date '2024-03-16 10:00:00' from dual",
     "ORA-01861: literal does not match format string"},
    {"DateLiteralOfNoDay", kSession, "select date '2024-02-30' from dual",
     "ORA-01839: date not valid for month specified"},
    {"TimestampLiteral", kSession,
     "select to_char(timestamp '2024-03-16 10:11:12.5', 'DD.MM.YYYY HH24:MI:SS') from dual", "16.03.2024 10:11:12"},
    {"ExtractFromADate", kBorn,
     "select extract(year from born), extract(month from born), extract(day from born) from t", "2024|3|16"},
    {"ExtractAnHourFromADate", kBorn, "select extract(hour from born) from t",
     "ORA-30076: invalid extract field for extract source"},
    {"CastTextToDate", kSession, "select cast('16.03.2024' as date) from dual", "16.03.2024"},
    {"CastDateToText", kBorn, "select cast(born as varchar2(10)), length(cast(born as varchar2(10))) from t",
     "16.03.2024|10"},
    {"CastNumberToDate", kSession, "select cast(1 as date) from dual",
     "ORA-00932: inconsistent datatypes: expected DATE got NUMBER"},
};

class DateCasesTest : public StatementCasesTest {};

TEST_P(DateCasesTest, AnswersAsTheServer) { ExpectTheServersAnswer(); }

INSTANTIATE_TEST_SUITE_P(Dates, DateCasesTest, ::testing::ValuesIn(kCases), CaseName);

// A date bound as a :variable is a date in a block and in a statement, as on the
// server; bound as a text next time, the same statement reads it as a text.
TEST_F(EngineTest, ABoundDateIsADate) {
  const Variant day = Variant::FromDateTime(EncodeDate(2024, 3, 16));
  EXPECT_EQ(Exec("begin :day := :day + 1; end;", {{"DAY", day}}).at("DAY").AsDateTime(), EncodeDate(2024, 3, 17));
  EXPECT_EQ(Exec("begin :n := :day - to_date('01.03.2024', 'DD.MM.YYYY'); end;", {{"DAY", day}, {"N", Variant()}})
                .at("N")
                .AsInteger(),
            15);
  auto stmt = engine_->Prepare("select to_char(:day + 1, 'DD.MM.YYYY') from dual");
  stmt->SetVariable("DAY", day);
  stmt->Execute();
  EXPECT_EQ(stmt->Rows().at(0).at(0).AsText(), "17.03.2024");
  stmt->SetVariable("DAY", Variant("16.03.2024"));
  try {
    stmt->Execute();
    ADD_FAILURE() << "a text plus a number was read as a date";
  } catch (const EOracleError& e) {
    EXPECT_EQ(e.ErrorCode(), 1722);
  }
}

}  // namespace
