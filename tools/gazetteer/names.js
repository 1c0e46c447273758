// The Dutch names of the built-in lists as the GeoNames gazetteer knows them, and the
// reader of a list's places: shared by check.js and ../maps/make_maps.js.
'use strict';

const fs = require('fs');
const path = require('path');

// What each choice means in the gazetteer: ISO country codes, or "NL.nn" for a Dutch
// province (its GeoNames first-level code). The classic list's countries of the time are
// the countries of today that lie where they lay.
const countryCodes = {
  IJsland: ['IS'], Noorwegen: ['NO'], Zweden: ['SE'], Finland: ['FI'], Denemarken: ['DK'],
  Ierland: ['IE'], 'Groot-Britt.': ['GB'], 'Ver. Konink.': ['GB'], Nederland: ['NL'],
  'België': ['BE'], Luxemburg: ['LU'], Frankrijk: ['FR'], Spanje: ['ES'], Portugal: ['PT'],
  'Italië': ['IT'], Oostenrijk: ['AT'], Zwitserland: ['CH'], Duitsland: ['DE'], Polen: ['PL'],
  'Tsjecho-Sl.': ['CZ', 'SK'], Hongarije: ['HU'], 'Roemenië': ['RO'], Bulgarije: ['BG'],
  'Joegoslavië': ['RS', 'HR', 'SI', 'BA', 'ME', 'MK', 'XK'], 'Albanië': ['AL'],
  Griekenland: ['GR'], 'Sowjet-Unie': ['RU', 'UA', 'BY', 'MD', 'LT', 'LV', 'EE'],
  Estland: ['EE'], Letland: ['LV'], Litouwen: ['LT'], Malta: ['MT'], 'Tsjechië': ['CZ'],
  Slowakije: ['SK'], 'Wit-Rusland': ['BY'], 'Oekraïne': ['UA'], 'Moldavië': ['MD'],
  Rusland: ['RU'], 'Slovenië': ['SI'], 'Kroatië': ['HR'], 'Bosnië-Herz.': ['BA'],
  'Servië': ['RS'], Montenegro: ['ME'], Kosovo: ['XK'], 'Noord-Maced.': ['MK'],
  Turkije: ['TR'], Cyprus: ['CY'],
  Groningen: ['NL.04'], Friesland: ['NL.02'], Drenthe: ['NL.01'], Overijssel: ['NL.15'],
  Flevoland: ['NL.16'], Gelderland: ['NL.03'], Utrecht: ['NL.09'], 'Noord-Holl.': ['NL.07'],
  'Zuid-Holland': ['NL.11'], Zeeland: ['NL.10'], 'Noord-Brab.': ['NL.06'], Limburg: ['NL.05'],
};

// Dutch names and spellings under which the gazetteer knows a place.
const otherNames = {
  'Den Haag': ['The Hague'], "'s-Hertogenbosch": ["'s-Hertogenbosch", 's-Hertogenbosch'],
  Londen: ['London'], Parijs: ['Paris'], Brussel: ['Brussels'], Kopenhagen: ['Copenhagen'],
  Lissabon: ['Lisbon'], Rome: ['Rome'], Napels: ['Naples'], Milaan: ['Milan'], Turijn: ['Turin'],
  'Venetië': ['Venice'], Florence: ['Florence'], Genua: ['Genoa'], Wenen: ['Vienna'],
  'München': ['Munich'], Keulen: ['Cologne', 'Köln'], Aken: ['Aachen'], Berlijn: ['Berlin'],
  Luik: ['Liège'], Namen: ['Namur'], Warschau: ['Warsaw'], Praag: ['Prague'],
  Boedapest: ['Budapest'], Boekarest: ['Bucharest'], Belgrado: ['Belgrade'], Athene: ['Athens'],
  Moskou: ['Moscow'], Kiew: ['Kyiv'], Kyiv: ['Kyiv'], Reykjavik: ['Reykjavík'],
  'Göteborg': ['Gothenburg'], Frankfurt: ['Frankfurt am Main'], 'Nürnberg': ['Nuremberg'],
  Hannover: ['Hanover'], Straatsburg: ['Strasbourg'], Rijsel: ['Lille'], Duinkerke: ['Dunkirk'],
  Bazel: ['Basel'], 'Genève': ['Geneva'], Luzern: ['Lucerne'], 'Sankt Gallen': ['St. Gallen'],
  'Sankt Moritz': ['St. Moritz'], 'Sankt Pölten': ['Sankt Pölten', 'St. Pölten'],
  'Triëst': ['Trieste'], Padua: ['Padova', 'Padua'], Tarente: ['Taranto'], Trente: ['Trento'],
  Syracuse: ['Syracuse', 'Siracusa'], 'La Coruña': ['A Coruña'], 'San Sebastián': ['Donostia / San Sebastián'],
  Palma: ['Palma'], Ibiza: ['Ibiza', 'Eivissa'], Sevilla: ['Seville'], Zaragoza: ['Zaragoza'],
  Helsingör: ['Helsingør'], 'Tönder': ['Tønder'], 'Tromsö': ['Tromsø'], 'Bodö': ['Bodø'],
  'Århus': ['Aarhus'], 'Ålborg': ['Aalborg'], Newcastle: ['Newcastle upon Tyne'],
  Hull: ['Kingston upon Hull', 'Hull'], Londonderry: ['Londonderry', 'Derry'],
  Aarlen: ['Arlon'], Doornik: ['Tournai'], Ieper: ['Ypres', 'Ieper'], Kleef: ['Kleve'],
  Freiburg: ['Freiburg'], Chamonix: ['Chamonix-Mont-Blanc', 'Chamonix'],
  Cherbourg: ['Cherbourg-Octeville', 'Cherbourg-en-Cotentin', 'Cherbourg'],
  Krakau: ['Kraków', 'Krakow'], Gdansk: ['Gdańsk'], Lodz: ['Łódź'], Wroclaw: ['Wrocław'],
  Poznan: ['Poznań'], Torun: ['Toruń'], Bialystok: ['Białystok'], Czestochowa: ['Częstochowa'],
  Oswiecim: ['Oświęcim'], Pilsen: ['Plzeň'], Karlsbad: ['Karlovy Vary'],
  'Ceske Budejovice': ['České Budějovice'], 'Cesky Krumlov': ['Český Krumlov'],
  Kosice: ['Košice'], Presov: ['Prešov'], Zilina: ['Žilina'], Trencin: ['Trenčín'],
  'Györ': ['Győr'], Homel: ['Gomel', 'Homyel’'], Vitebsk: ['Vitebsk', 'Vitsyebsk'],
  Grodno: ['Grodno', 'Hrodna'], Mogiljov: ['Mogilev', 'Mahilyow'], Polotsk: ['Polotsk', 'Polatsk'],
  Charkiv: ['Kharkiv'], Odesa: ['Odesa', 'Odessa'], Lviv: ['Lviv'], Dnipro: ['Dnipro'],
  Zaporizja: ['Zaporizhzhya'], Sebastopol: ['Sevastopol'], Marioepol: ['Mariupol'],
  Mykolajiv: ['Mykolayiv', 'Mykolaiv'], Cherson: ['Kherson'], Tsjernihiv: ['Chernihiv'],
  Oezjhorod: ['Uzhhorod'], Jalta: ['Yalta'], Tsjernivtsi: ['Chernivtsi'], Loehansk: ['Luhansk'],
  Kertsj: ['Kerch'], Vinnytsja: ['Vinnytsia'], Chisinau: ['Chişinău', 'Chisinau'],
  Balti: ['Bălţi', 'Balti'], 'Sint-Petersburg': ['Saint Petersburg'],
  'Nizjni Novgorod': ['Nizhniy Novgorod', 'Nizhny Novgorod'], Wolgograd: ['Volgograd'],
  Moermansk: ['Murmansk'], Archangelsk: ['Arkhangel’sk'], 'Rostov aan de Don': ['Rostov-na-Donu'],
  Jekaterinenburg: ['Yekaterinburg'], Sotsji: ['Sochi'], Voronezj: ['Voronezh'], Oefa: ['Ufa'],
  Jaroslavl: ['Yaroslavl'], Novgorod: ['Velikiy Novgorod', 'Veliky Novgorod'], Toela: ['Tula'],
  Astrachan: ['Astrakhan'], Koersk: ['Kursk'], Soezdal: ["Suzdal'", 'Suzdal'],
  Constanta: ['Constanţa', 'Constanța'], Timisoara: ['Timişoara', 'Timișoara'],
  Iasi: ['Iaşi', 'Iași'], Brasov: ['Braşov', 'Brașov'], Galati: ['Galaţi', 'Galați'],
  Ploiesti: ['Ploieşti', 'Ploiești'], Sighisoara: ['Sighişoara', 'Sighișoara'],
  Bacau: ['Bacău'], Pitesti: ['Piteşti', 'Pitești'], Boergas: ['Burgas'], Roese: ['Ruse'],
  'Blagoëvgrad': ['Blagoevgrad'], Sibenik: ['Šibenik'], Varazdin: ['Varaždin'],
  Porec: ['Poreč'], Bihac: ['Bihać'], Medjugorje: ['Međugorje', 'Medjugorje'], Brcko: ['Brčko'],
  Nis: ['Niš'], Pancevo: ['Pančevo'], Cacak: ['Čačak'], Niksic: ['Nikšić'],
  Pristina: ['Pristina', 'Prishtina'], Pec: ['Peć', 'Pejë'], Gjakova: ['Gjakovë', 'Đakovica'],
  Ferizaj: ['Ferizaj', 'Uroševac'], Stip: ['Štip'], Istanboel: ['Istanbul'],
  Eskisehir: ['Eskişehir'], Canakkale: ['Çanakkale'], Tekirdag: ['Tekirdağ'],
  Diyarbakir: ['Diyarbakır'], Kusadasi: ['Kuşadası'], Korfoe: ['Corfu', 'Kérkyra'],
  Rhodos: ['Rhodes', 'Ródos'], Heraklion: ['Heraklion', 'Irákleio'], Korinthe: ['Corinth', 'Kórinthos'],
  Delfi: ['Delfoí', 'Delphi'], Patras: ['Pátra', 'Patras'], Piraeus: ['Piraeus', 'Peiraiás'],
  Nicosia: ['Nicosia'], Paphos: ['Paphos', 'Pafos'], Kyrenia: ['Kyrenia', 'Girne'],
  Famagusta: ['Famagusta', 'Gazimağusa'], 'Vlorë': ['Vlorë'], 'Shkodër': ['Shkodër'],
  'Durrës': ['Durrës'], 'Korçë': ['Korçë'], 'Sarandë': ['Sarandë'], 'Gjirokastër': ['Gjirokastër'],
  Liepaja: ['Liepāja'], Jurmala: ['Jūrmala'], Cesis: ['Cēsis'], Klaipeda: ['Klaipėda'],
  Siauliai: ['Šiauliai'], Panevezys: ['Panevėžys'], Mdina: ['Imdina'],
  Aarhus: ['Århus'], Antwerpen: ['Antwerp'], Oostende: ['Ostend'], Luxemburg: ['Luxembourg'],
  Klagenfurt: ['Klagenfurt am Wörthersee'], Sion: ['Sitten'], Almere: ['Almere Stad'],
  Noordwijk: ['Noordwijk-Binnen'], Katwijk: ['Katwijk aan Zee'],
  'Valkenburg aan de Geul': ['Valkenburg'], 'Buren (Gelderland)': ['Buren'],
  'Veliko Tarnovo': ['Veliko Tŭrnovo'], Mitrovica: ['Mitrovicë'],
  Alexandroupolis: ['Alexandroupoli'], Olympia: ['Archaía Olympía'], Odessa: ['Odesa'],
  // The classic list's spellings of its time.
  Leningrad: ['Saint Petersburg'], 'St. Gallen': ['Sankt Gallen'], Plzen: ['Pilsen'],
  Lwow: ['Lviv'], 'St. Etienne': ['Saint-Étienne'], Cluj: ['Cluj-Napoca'], 'Spárti': ['Sparta'],
  Hafnar: ['Hafnarfjörður'], 'Håntsholm': ['Hanstholm'], Vierges: ['Troisvierges'],
  Wilnioes: ['Vilnius'], Londondery: ['Derry'], Badgastein: ['Bad Gastein'],
  Zermat: ['Zermatt'], Bialystock: ['Białystok'], Thebe: ['Thívai'],
  Kirowograd: ['Kropyvnytskyi'], Usti: ['Ústí nad Labem'], Joannina: ['Ioánnina'],
  Winnitza: ['Vinnytsya'], 'Gdánsk': ['Gdańsk'], 'Lódz': ['Łódź'],
};

// Lower case, without accents or punctuation, so that "Sankt-Pölten" meets "Sankt Pölten".
function normalised(name) {
  return name
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLowerCase()
    .replace(/ø/g, 'o').replace(/ł/g, 'l').replace(/ß/g, 'ss').replace(/æ/g, 'ae')
    .replace(/đ/g, 'd').replace(/ı/g, 'i').replace(/ð/g, 'd').replace(/þ/g, 'th')
    .replace(/[’'`.-]/g, ' ')
    .replace(/\s+/g, ' ')
    .trim();
}

function readAtlas(file) {
  const atlas = { name: path.basename(file, '.txt'), choices: [], places: [] };
  let section = '';
  let level = 0;
  fs.readFileSync(file, 'utf8').split(/\r?\n/).forEach((raw, index) => {
    const line = raw.trim();
    if (line === '' || line.startsWith('#') || /^(titel|kaart):/i.test(line)) return;
    const header = /^\[\s*(keuzes|niveau\s+(\d+))\s*\]$/i.exec(line);
    if (header) {
      section = header[2] ? 'level' : 'choices';
      level = Number(header[2] || 0);
    } else if (section === 'choices') {
      atlas.choices.push(line.split('@')[0].trim());
    } else if (section === 'level') {
      const [name, rest] = line.split('=').map((part) => part.trim());
      const choice = rest.split('@')[0].trim();
      atlas.places.push({ name, choice, level, line: index + 1 });
    }
  });
  return atlas;
}

module.exports = { countryCodes, otherNames, normalised, readAtlas };
