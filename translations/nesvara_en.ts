<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>AppServices</name>
    <message>
        <source>Не получается инициализировать звуковую библиотеку!</source>
        <translation>The sound system could not be started.</translation>
    </message>
</context>
<context>
    <name>AtomicSave</name>
    <message>
        <source>Не удалось сохранить файл &quot;%1&quot;: %2.</source>
        <translation>Could not save the file &quot;%1&quot;: %2.</translation>
    </message>
    <message>
        <source>
Прежний файл не изменён.</source>
        <translation>
The previous file is unchanged.</translation>
    </message>
    <message>
        <source>не удаётся прочитать &quot;%1&quot;: %2</source>
        <translation>cannot read &quot;%1&quot;: %2</translation>
    </message>
</context>
<context>
    <name>AutostartEntry</name>
    <message>
        <source>Не удалось удалить файл автозапуска %1: %2</source>
        <translation>Could not remove the autostart file %1: %2</translation>
    </message>
</context>
<context>
    <name>BackgroundMode</name>
    <message>
        <source>Напоминания не прочитаны</source>
        <translation>Reminders could not be read</translation>
    </message>
    <message>
        <source>Напоминания</source>
        <translation>Reminders</translation>
    </message>
    <message>
        <source>Медитация не началась</source>
        <translation>The meditation did not start</translation>
    </message>
    <message>
        <source>Напоминания остаются включены</source>
        <translation>Reminders stay on</translation>
    </message>
    <message>
        <source>Окно закрыто, но Nesvara напомнит о медитации в заданное время. Отключить напоминания можно в окне «Напоминания…», закрыть программу до следующего входа в систему — командой nesvara --quit.</source>
        <translation>The window is closed, but Nesvara will still remind you to meditate at the times you set. Turn reminders off in the Reminders… window, or quit until you next log in with nesvara --quit.</translation>
    </message>
    <message>
        <source>Nesvara: напоминания</source>
        <translation>Nesvara: reminders</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Начать практику</source>
        <translation>Start a practice</translation>
    </message>
    <message>
        <source>Выйти до следующего входа в систему</source>
        <translation>Quit until next login</translation>
    </message>
</context>
<context>
    <name>BellPlan</name>
    <message>
        <source>Файл колокольчиков повреждён: интервал %1 мин. вне пределов 1..%2.</source>
        <translation>The bells file is damaged: the interval of %1 min is outside 1..%2.</translation>
    </message>
    <message>
        <source>Файл колокольчиков повреждён: неверное имя звука.</source>
        <translation>The bells file is damaged: a sound name is wrong.</translation>
    </message>
    <message>
        <source>Файл колокольчиков повреждён: неизвестный вид интервала %1.</source>
        <translation>The bells file is damaged: unknown interval kind %1.</translation>
    </message>
    <message>
        <source>Файл колокольчиков повреждён: %1 частей практики.</source>
        <translation>The bells file is damaged: %1 practice parts.</translation>
    </message>
    <message>
        <source>Неверная версия файла колокольчиков: %1</source>
        <translation>Wrong version of the bells file: %1</translation>
    </message>
    <message>
        <source>Файл колокольчиков повреждён: нижняя граница интервала больше верхней.</source>
        <translation>The bells file is damaged: the interval&apos;s lower bound is above its upper bound.</translation>
    </message>
    <message>
        <source>Файл колокольчиков слишком велик: %1 байт.</source>
        <translation>The bells file is too large: %1 bytes.</translation>
    </message>
    <message>
        <source>Файл колокольчиков повреждён: лишние байты после данных.</source>
        <translation>The bells file is damaged: extra bytes after the data.</translation>
    </message>
</context>
<context>
    <name>Bells</name>
    <message>
        <source>Поющая чаша</source>
        <translation>Singing bowl</translation>
    </message>
    <message>
        <source>Деревянный брусок</source>
        <translation>Wood block</translation>
    </message>
    <message>
        <source>Малый гонг</source>
        <translation>Small gong</translation>
    </message>
</context>
<context>
    <name>BellsPanel</name>
    <message>
        <source> мин.</source>
        <translation> min</translation>
    </message>
    <message>
        <source>Колокольчики</source>
        <translation>Bells</translation>
    </message>
    <message>
        <source>&amp;Без ограничения по времени</source>
        <translation>&amp;No time limit</translation>
    </message>
    <message>
        <source>Без ограничения по времени</source>
        <translation>No time limit</translation>
    </message>
    <message>
        <source>Медитация идёт, пока её не остановят</source>
        <translation>The meditation goes on until you stop it</translation>
    </message>
    <message>
        <source>Без голоса в «Просто тишине»</source>
        <translation>No voice in “Just silence”</translation>
    </message>
    <message>
        <source>«Просто тишина» идёт без вступления и заключительной фразы: её отмечают только колокольчики</source>
        <translation>“Just silence” plays without opening or closing words: only the bells mark it</translation>
    </message>
    <message>
        <source>В начале</source>
        <translation>At the start</translation>
    </message>
    <message>
        <source>Колокольчик в начале</source>
        <translation>Bell at the start</translation>
    </message>
    <message>
        <source>Звук колокольчика в начале</source>
        <translation>Sound of the bell at the start</translation>
    </message>
    <message>
        <source>Колокольчики в середине</source>
        <translation>Bells in between</translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Каждые N минут</source>
        <translation>Every N minutes</translation>
    </message>
    <message>
        <source>Случайно, от и до</source>
        <translation>At random, between</translation>
    </message>
    <message>
        <source>Между частями</source>
        <translation>Between parts</translation>
    </message>
    <message>
        <source>Колокольчик каждые, минут</source>
        <translation>Bell every, minutes</translation>
    </message>
    <message>
        <source>Случайный интервал от, минут</source>
        <translation>Random interval from, minutes</translation>
    </message>
    <message>
        <source>Случайный интервал до, минут</source>
        <translation>Random interval to, minutes</translation>
    </message>
    <message>
        <source>Части практики, минут через запятую</source>
        <translation>Practice parts, minutes separated by commas</translation>
    </message>
    <message>
        <source>Длительность частей в минутах через запятую; колокольчик звучит между частями</source>
        <translation>The length of each part in minutes, separated by commas; a bell rings between parts</translation>
    </message>
    <message>
        <source>от</source>
        <translation>from</translation>
    </message>
    <message>
        <source>до</source>
        <translation>to</translation>
    </message>
    <message>
        <source>Звук колокольчика в середине</source>
        <translation>Sound of the bells in between</translation>
    </message>
    <message>
        <source>В конце</source>
        <translation>At the end</translation>
    </message>
    <message>
        <source>Колокольчик в конце</source>
        <translation>Bell at the end</translation>
    </message>
    <message>
        <source>Звук колокольчика в конце</source>
        <translation>Sound of the bell at the end</translation>
    </message>
    <message>
        <source>Громкость колокольчиков</source>
        <translation>Bell volume</translation>
    </message>
    <message>
        <source>В середине:</source>
        <translation>In between:</translation>
    </message>
    <message>
        <source>Звук:</source>
        <translation>Sound:</translation>
    </message>
    <message>
        <source>Громкость:</source>
        <translation>Volume:</translation>
    </message>
    <message>
        <source>%1 (нет файла)</source>
        <translation>%1 (file missing)</translation>
    </message>
    <message>
        <source>Части практики: впишите их длительность в минутах через запятую, например 25,5,25 (от 1 до %1 минут, не больше %2 частей).</source>
        <translation>Practice parts: enter their lengths in minutes separated by commas, for example 25,5,25 (1 to %1 minutes each, at most %2 parts).</translation>
    </message>
</context>
<context>
    <name>CaptionLabel</name>
    <message>
        <source>Текст фразы</source>
        <translation>Phrase text</translation>
    </message>
    <message>
        <source>Слова фразы, которая звучит</source>
        <translation>The words of the phrase being spoken</translation>
    </message>
</context>
<context>
    <name>CollectionLoader</name>
    <message>
        <source>Вместо него взяты списки по умолчанию.</source>
        <translation>The default lists are used instead.</translation>
    </message>
    <message>
        <source>при следующем сохранении списков</source>
        <translation>the next time the lists are saved</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Не удалось разобрать командную строку.</source>
        <translation>Could not read the command line.</translation>
    </message>
    <message>
        <source>Неизвестный параметр «%1».</source>
        <translation>Unknown option “%1”.</translation>
    </message>
    <message>
        <source>Можно дать только одну команду за раз.</source>
        <translation>Only one command can be given at a time.</translation>
    </message>
    <message>
        <source>Название практики даётся только после --start.</source>
        <translation>A practice name can only follow --start.</translation>
    </message>
    <message>
        <source>После --start — одно название практики; если в нём есть пробелы, возьмите его в кавычки.</source>
        <translation>After --start give one practice name; if it has spaces, put it in quotes.</translation>
    </message>
    <message>
        <source>Название практики пусто.</source>
        <translation>The practice name is empty.</translation>
    </message>
    <message>
        <source>Использование: nesvara [КОМАНДА] [--portable]
Nesvara — проигрыватель медитаций с голосом инструктора.
Без команды открывает окно программы; если она уже запущена, показывает её окно.

Команды (передаются запущенной программе):
  --start [НАЗВАНИЕ]  начать медитацию: сохранённую практику с этим названием или,
                      без названия, с настройками, выбранными в окне; если программа
                      не запущена, запускает её
  --pause             приостановить медитацию
  --resume            продолжить медитацию после паузы
  --stop              остановить медитацию
  --list              вывести сохранённые практики, по одной в строке
  --journal           открыть окно «Дневник практики»
  --background        напоминать о медитации, не открывая окна (так программу
                      запускает вход в систему, пока есть напоминания); если
                      программа уже запущена, напоминает она и ничего не меняется
  --quit              завершить программу совсем, и напоминания тоже: они остаются
                      в списке и снова приходят после следующего входа в систему
  -h, --help          показать эту справку
  -v, --version       показать версию программы

Параметры:
  --portable          хранить настройки и списки в папке программы

Код выхода: 0 — команда выполнена; 1 — программа не запущена, практика не найдена
или команду нельзя выполнить сейчас (причина выводится в стандартный поток ошибок);
2 — ошибка в командной строке.

Пример:
  nesvara --start &quot;Утренняя практика&quot;
</source>
        <translation>Usage: nesvara [COMMAND] [--portable]
Nesvara plays guided meditations with an instructor&apos;s voice.
Without a command it opens the program&apos;s window; if the program is already running,
it shows that window.

Commands (passed to the running program):
  --start [NAME]      start a meditation: the saved practice with this name or,
                      without a name, with the settings chosen in the window; starts
                      the program if it is not running
  --pause             pause the meditation
  --resume            resume the paused meditation
  --stop              stop the meditation
  --list              list the saved practices, one per line
  --journal           open the Practice journal window
  --background        remind you to meditate without opening a window (your login
                      starts the program this way while reminders are set); if the
                      program is already running, it does the reminding and nothing
                      changes
  --quit              quit the program completely, reminders too: they stay in the
                      list and come back after your next login
  -h, --help          show this help
  -v, --version       show the program&apos;s version

Options:
  --portable          keep settings and lists in the program&apos;s folder

Exit status: 0 - the command was carried out; 1 - the program is not running, the
practice was not found or the command cannot be carried out now (the reason goes to
standard error); 2 - a mistake in the command line.

Example:
  nesvara --start &quot;Morning practice&quot;
</translation>
    </message>
</context>
<context>
    <name>DefaultPlaylists</name>
    <message>
        <source>Ларинов (1)</source>
        <translation>Larinov (1)</translation>
    </message>
    <message>
        <source>Ларинов (2)</source>
        <translation>Larinov (2)</translation>
    </message>
    <message>
        <source>Веденская (1)</source>
        <translation>Vedenskaya (1)</translation>
    </message>
    <message>
        <source>Веденская (2)</source>
        <translation>Vedenskaya (2)</translation>
    </message>
    <message>
        <source>Мантра &quot;Не думай&quot; (для остановки внутреннего диалога)</source>
        <translation>Mantra &quot;Don&apos;t think&quot; (to quiet the inner dialogue)</translation>
    </message>
    <message>
        <source>Ливень</source>
        <translation>Heavy rain</translation>
    </message>
    <message>
        <source>Ручей</source>
        <translation>Brook</translation>
    </message>
    <message>
        <source>Лес</source>
        <translation>Forest</translation>
    </message>
    <message>
        <source>Поезд</source>
        <translation>Train</translation>
    </message>
    <message>
        <source>Море</source>
        <translation>Sea</translation>
    </message>
    <message>
        <source>Чайки</source>
        <translation>Seagulls</translation>
    </message>
    <message>
        <source>Огонь</source>
        <translation>Fire</translation>
    </message>
    <message>
        <source>Костёр на природе</source>
        <translation>Campfire</translation>
    </message>
    <message>
        <source>Ветер в лесу</source>
        <translation>Wind in the trees</translation>
    </message>
    <message>
        <source>Лягушки</source>
        <translation>Frogs</translation>
    </message>
</context>
<context>
    <name>DesktopQuiet</name>
    <message>
        <source>Идёт медитация</source>
        <translation>A meditation is in progress</translation>
    </message>
</context>
<context>
    <name>ExtraOptions</name>
    <message>
        <source>Файл настроек повреждён: его длина %1 байт вместо %2.</source>
        <translation>The settings file is damaged: it is %1 bytes long instead of %2.</translation>
    </message>
    <message>
        <source>Неверная громкость в файле настроек: %1</source>
        <translation>Wrong volume in the settings file: %1</translation>
    </message>
    <message>
        <source>Неверная версия файла настроек: %1</source>
        <translation>Wrong version of the settings file: %1</translation>
    </message>
    <message>
        <source>Неверная длительность фона после медитации в файле настроек: %1</source>
        <translation>Invalid length of the background after meditation in the settings file: %1</translation>
    </message>
</context>
<context>
    <name>FileKinds</name>
    <message>
        <source>Пропущены файлы, которые не являются обычными файлами (каналы, сокеты или устройства), их нельзя проиграть:
</source>
        <translation>Skipped files that are not regular files (pipes, sockets or devices); they cannot be played:
</translation>
    </message>
    <message>
        <source>
…и ещё %1.</source>
        <translation>
…and %1 more.</translation>
    </message>
</context>
<context>
    <name>FormHelpers</name>
    <message>
        <source>Ок</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Да</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>InstanceClient</name>
    <message>
        <source>Нет сеансовой шины D-Bus: запущенную Nesvara не найти.</source>
        <translation>No D-Bus session bus: the running Nesvara cannot be found.</translation>
    </message>
    <message>
        <source>Nesvara не запущена.</source>
        <translation>Nesvara is not running.</translation>
    </message>
    <message>
        <source>Запущенная Nesvara не ответила на команду (%1). Возможно, она ждёт ответа в своём окне.</source>
        <translation>The running Nesvara did not answer the command (%1). It may be waiting for an answer in its window.</translation>
    </message>
</context>
<context>
    <name>InstanceService</name>
    <message>
        <source>Nesvara ещё запускается. Повторите команду через несколько секунд.</source>
        <translation>Nesvara is still starting. Try the command again in a few seconds.</translation>
    </message>
    <message>
        <source>Медитация уже идёт. Остановите её (nesvara --stop), чтобы начать новую.</source>
        <translation>A meditation is already running. Stop it (nesvara --stop) to start a new one.</translation>
    </message>
    <message>
        <source>Практика «%1» не найдена. Сохранённые практики выводит nesvara --list.</source>
        <translation>Practice “%1” not found. nesvara --list shows the saved practices.</translation>
    </message>
    <message>
        <source>Медитацию начать не удалось.</source>
        <translation>The meditation could not start.</translation>
    </message>
    <message>
        <source>Медитация не идёт: ставить на паузу нечего.</source>
        <translation>No meditation is running: nothing to pause.</translation>
    </message>
    <message>
        <source>Медитация не идёт: продолжать нечего.</source>
        <translation>No meditation is running: nothing to resume.</translation>
    </message>
    <message>
        <source>Медитация не идёт: останавливать нечего.</source>
        <translation>No meditation is running: nothing to stop.</translation>
    </message>
</context>
<context>
    <name>JournalCsv</name>
    <message>
        <source>
… и ещё %1</source>
        <translation>
… and %1 more</translation>
    </message>
    <message>
        <source>время начала недопустимо</source>
        <translation>the start time is not valid</translation>
    </message>
    <message>
        <source>смещение от UTC больше суток</source>
        <translation>the offset from UTC is more than a day</translation>
    </message>
    <message>
        <source>отрицательная длительность</source>
        <translation>negative length</translation>
    </message>
    <message>
        <source>текст длиннее %1 МБ</source>
        <translation>text longer than %1 MB</translation>
    </message>
    <message>
        <source>заметка длиннее %1 знаков</source>
        <translation>note longer than %1 characters</translation>
    </message>
    <message>
        <source>медитация %1</source>
        <translation>meditation %1</translation>
    </message>
    <message>
        <source>медитация №%1 дневника</source>
        <translation>journal meditation no. %1</translation>
    </message>
    <message>
        <source>Файл &quot;%1&quot; не записан: в дневнике больше %2 медитаций, такой файл не импортировать.</source>
        <translation>The file &quot;%1&quot; was not written: the journal holds more than %2 meditations, and such a file could not be imported.</translation>
    </message>
    <message>
        <source>Не удалось создать файл &quot;%1&quot;: %2</source>
        <translation>Could not create the file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Файл &quot;%1&quot; не записан: он вышел бы больше %2 МБ, такой файл не импортировать.</source>
        <translation>The file &quot;%1&quot; was not written: it would be larger than %2 MB, and such a file could not be imported.</translation>
    </message>
    <message>
        <source>Не удалось записать файл &quot;%1&quot;: %2</source>
        <translation>Could not write the file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Не удалось сохранить файл &quot;%1&quot;: %2</source>
        <translation>Could not save the file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>файл не удалось дочитать (%1)</source>
        <translation>the file could not be read to the end (%1)</translation>
    </message>
    <message>
        <source>файл больше %1 МБ</source>
        <translation>the file is larger than %1 MB</translation>
    </message>
    <message>
        <source>строка %1: %2</source>
        <translation>line %1: %2</translation>
    </message>
    <message>
        <source>поле длиннее %1 МБ</source>
        <translation>field longer than %1 MB</translation>
    </message>
    <message>
        <source>кавычка не закрыта до конца файла</source>
        <translation>a quote is not closed before the end of the file</translation>
    </message>
    <message>
        <source>кавычка внутри поля без кавычек</source>
        <translation>a quote inside an unquoted field</translation>
    </message>
    <message>
        <source>текст после закрывающей кавычки</source>
        <translation>text after a closing quote</translation>
    </message>
    <message>
        <source>%1 полей вместо %2</source>
        <translation>%1 fields instead of %2</translation>
    </message>
    <message>
        <source>время начала &quot;%1&quot; не в формате ISO 8601</source>
        <translation>the start time &quot;%1&quot; is not in ISO 8601 format</translation>
    </message>
    <message>
        <source>план &quot;%1&quot; — не число минут</source>
        <translation>the plan &quot;%1&quot; is not a number of minutes</translation>
    </message>
    <message>
        <source>длительность &quot;%1&quot; — не число секунд</source>
        <translation>the length &quot;%1&quot; is not a number of seconds</translation>
    </message>
    <message>
        <source>текст не в кодировке UTF-8</source>
        <translation>the text is not UTF-8</translation>
    </message>
    <message>
        <source>неизвестное завершение &quot;%1&quot;</source>
        <translation>unknown ending &quot;%1&quot;</translation>
    </message>
    <message>
        <source>нет заголовка &quot;%1&quot;</source>
        <translation>no &quot;%1&quot; header</translation>
    </message>
    <message>
        <source>в файле больше %1 строк</source>
        <translation>the file has more than %1 lines</translation>
    </message>
</context>
<context>
    <name>JournalEnding</name>
    <message>
        <source>до конца</source>
        <translation>completed</translation>
    </message>
    <message>
        <source>остановлена</source>
        <translation>stopped</translation>
    </message>
    <message>
        <source>нет звукового файла</source>
        <translation>sound file missing</translation>
    </message>
    <message>
        <source>закрыто окно</source>
        <translation>window closed</translation>
    </message>
    <message>
        <source>ошибка</source>
        <translation>error</translation>
    </message>
</context>
<context>
    <name>JournalFileTrouble</name>
    <message>
        <source>папку &quot;%1&quot; не удалось открыть (%2)</source>
        <translation>the folder &quot;%1&quot; could not be opened (%2)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; — не папка</source>
        <translation>&quot;%1&quot; is not a folder</translation>
    </message>
    <message>
        <source>в папку &quot;%1&quot; нельзя записывать (%2)</source>
        <translation>the folder &quot;%1&quot; cannot be written to (%2)</translation>
    </message>
    <message>
        <source>на месте файла &quot;%1&quot; находится папка</source>
        <translation>there is a folder where the file &quot;%1&quot; should be</translation>
    </message>
    <message>
        <source>&quot;%1&quot; — не обычный файл</source>
        <translation>&quot;%1&quot; is not a regular file</translation>
    </message>
    <message>
        <source>файл &quot;%1&quot; доступен только для чтения (%2)</source>
        <translation>the file &quot;%1&quot; is read-only (%2)</translation>
    </message>
</context>
<context>
    <name>JournalSettings</name>
    <message>
        <source>Недопустимое значение «%1»: ожидается целое число от %2 до %3.</source>
        <translation>Invalid value “%1”: a whole number from %2 to %3 is expected.</translation>
    </message>
    <message>
        <source>Файл настроек дневника повреждён: это не объект JSON.</source>
        <translation>The journal settings file is damaged: it is not a JSON object.</translation>
    </message>
    <message>
        <source>Недопустимое значение «%1»: ожидается true или false.</source>
        <translation>Invalid value “%1”: true or false is expected.</translation>
    </message>
    <message>
        <source>Дневник считает дни по настройкам по умолчанию.</source>
        <translation>The journal counts days with the default settings.</translation>
    </message>
    <message>
        <source>при следующем изменении настроек дневника</source>
        <translation>the next time the journal settings change</translation>
    </message>
</context>
<context>
    <name>JournalTableModel</name>
    <message>
        <source>Начало</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>План, мин</source>
        <translation>Plan, min</translation>
    </message>
    <message>
        <source>Медитация</source>
        <translation>Meditation</translation>
    </message>
    <message>
        <source>Техника</source>
        <translation>Technique</translation>
    </message>
    <message>
        <source>Инструктор</source>
        <translation>Instructor</translation>
    </message>
    <message>
        <source>Подготовка</source>
        <translation>Preparation</translation>
    </message>
    <message>
        <source>Фоновый звук</source>
        <translation>Background sound</translation>
    </message>
    <message>
        <source>Завершение</source>
        <translation>Ending</translation>
    </message>
</context>
<context>
    <name>JournalTransfer</name>
    <message>
        <source>В файл &quot;%1&quot; записано медитаций: %2.</source>
        <translation>Meditations written to &quot;%1&quot;: %2.</translation>
    </message>
    <message>
        <source>
Не записаны медитации, которые нельзя было бы импортировать обратно: %1.
%2</source>
        <translation>
Meditations that could not be imported back were not written: %1.
%2</translation>
    </message>
    <message>
        <source>Не удаётся прочитать файл «%1»: %2.</source>
        <translation>Cannot read the file “%1”: %2.</translation>
    </message>
    <message>
        <source>Файл «%1» не импортирован: он больше %2 МБ.</source>
        <translation>The file “%1” was not imported: it is larger than %2 MB.</translation>
    </message>
    <message>
        <source>Импорт отменён, в дневник ничего не добавлено.</source>
        <translation>Import cancelled; nothing was added to the journal.</translation>
    </message>
    <message>
        <source>Файл &quot;%1&quot; не импортирован: в нём есть строки, которые не удалось прочитать.
%2</source>
        <translation>The file &quot;%1&quot; was not imported: some lines could not be read.
%2</translation>
    </message>
    <message>
        <source>Добавлено медитаций: %1; уже были в дневнике: %2</source>
        <translation>Meditations added: %1; already in the journal: %2</translation>
    </message>
    <message>
        <source>; повторяются в самом файле: %1</source>
        <translation>; repeated within the file: %1</translation>
    </message>
    <message>
        <source>; короче %1 с и потому не записаны: %2</source>
        <translation>; shorter than %1 s and so not recorded: %2</translation>
    </message>
</context>
<context>
    <name>MeditationSession</name>
    <message>
        <source>%1 (изменена)</source>
        <translation>%1 (changed)</translation>
    </message>
    <message>
        <source>Практику «%1» можно выбрать, когда медитация остановлена.</source>
        <translation>The practice “%1” can be chosen once the meditation has stopped.</translation>
    </message>
    <message>
        <source>Выключение отменено</source>
        <translation>Power-off cancelled</translation>
    </message>
    <message>
        <source>Заметку сохранить не удалось.</source>
        <translation>The note could not be saved.</translation>
    </message>
    <message>
        <source>Добавить заметку</source>
        <translation>Add a note</translation>
    </message>
</context>
<context>
    <name>MeditationView</name>
    <message>
        <source>Ход медитации</source>
        <translation>Meditation progress</translation>
    </message>
    <message>
        <source>Пауза</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Приостановить медитацию (Ctrl+P)</source>
        <translation>Pause the meditation (Ctrl+P)</translation>
    </message>
    <message>
        <source>Остановить</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Закончить медитацию сейчас</source>
        <translation>End the meditation now</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Показать настройки; изменения вступят в силу со следующей фразы</source>
        <translation>Show the settings; changes take effect from the next phrase</translation>
    </message>
    <message>
        <source>Продолжить</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>Продолжить медитацию (Ctrl+P)</source>
        <translation>Resume the meditation (Ctrl+P)</translation>
    </message>
</context>
<context>
    <name>MessageBar</name>
    <message>
        <source>Сообщения</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Сообщение</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Закрыть сообщение</source>
        <translation>Close the message</translation>
    </message>
</context>
<context>
    <name>Mp3FileDialog</name>
    <message>
        <source>Файлы MP3 (*.mp3 *.MP3);;Все файлы (*)</source>
        <translation>MP3 files (*.mp3 *.MP3);;All files (*)</translation>
    </message>
</context>
<context>
    <name>Mp3FilesList</name>
    <message>
        <source>Номер списка %1 вне допустимых пределов (0..%2).</source>
        <translation>List number %1 is out of range (0..%2).</translation>
    </message>
    <message>
        <source>Слишком много списков: допускается не более %1.</source>
        <translation>Too many lists: at most %1 are allowed.</translation>
    </message>
    <message>
        <source>Недопустимое число списков: %1 (допускается 0..%2).</source>
        <translation>Invalid number of lists: %1 (0..%2 allowed).</translation>
    </message>
</context>
<context>
    <name>Mp3FilesListFile</name>
    <message>
        <source>Файл повреждён: %1.</source>
        <translation>The file is damaged: %1.</translation>
    </message>
    <message>
        <source>отрицательное число списков</source>
        <translation>a negative number of lists</translation>
    </message>
    <message>
        <source>в нём %1 списков, а допускается не более %2</source>
        <translation>it holds %1 lists, but at most %2 are allowed</translation>
    </message>
    <message>
        <source>данные кончаются раньше времени</source>
        <translation>the data ends too early</translation>
    </message>
    <message>
        <source>после списков идут лишние данные</source>
        <translation>extra data after the lists</translation>
    </message>
</context>
<context>
    <name>NoteDialog</name>
    <message>
        <source>Заметка (до %1 знаков):</source>
        <translation>Note (up to %1 characters):</translation>
    </message>
    <message>
        <source>Заметка длиннее %1 знаков: лишних знаков — %2. Сократите её, чтобы сохранить:</source>
        <translation>The note is longer than %1 characters by %2. Shorten it to save it:</translation>
    </message>
    <message>
        <source>Заметка к медитации %1</source>
        <translation>Note on the meditation of %1</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Заметка</source>
        <translation>Note</translation>
    </message>
</context>
<context>
    <name>OptionsData</name>
    <message>
        <source>Неверный номер инструктора в файле настроек: %1</source>
        <translation>Wrong instructor number in the settings file: %1</translation>
    </message>
    <message>
        <source>Файл настроек повреждён: его длина %1 байт вместо %2.</source>
        <translation>The settings file is damaged: it is %1 bytes long instead of %2.</translation>
    </message>
</context>
<context>
    <name>OptionsLoader</name>
    <message>
        <source>Используются настройки по умолчанию.</source>
        <translation>The default settings are used.</translation>
    </message>
    <message>
        <source>при следующем сохранении настроек</source>
        <translation>the next time the settings are saved</translation>
    </message>
</context>
<context>
    <name>PendingMeditations</name>
    <message>
        <source>не удалось создать папку &quot;%1&quot;: %2</source>
        <translation>could not create the folder &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Отложенная медитация</source>
        <translation>Kept meditation</translation>
    </message>
    <message>
        <source>%1 &quot;%2&quot; не прочитана (%3); файл оставлен как есть.</source>
        <translation>%1 &quot;%2&quot; could not be read (%3); the file is left as it is.</translation>
    </message>
    <message>
        <source>это не отложенная медитация</source>
        <translation>this is not a kept meditation</translation>
    </message>
    <message>
        <source>неверная строка &quot;%1&quot;</source>
        <translation>wrong line &quot;%1&quot;</translation>
    </message>
    <message>
        <source>не хватает поля или значение вне допустимых пределов</source>
        <translation>a field is missing or a value is out of range</translation>
    </message>
</context>
<context>
    <name>PendingNotes</name>
    <message>
        <source>Отложенная заметка</source>
        <translation>Kept note</translation>
    </message>
    <message>
        <source>это не отложенная заметка</source>
        <translation>this is not a kept note</translation>
    </message>
    <message>
        <source>неверная строка &quot;%1&quot;</source>
        <translation>wrong line &quot;%1&quot;</translation>
    </message>
    <message>
        <source>не хватает поля</source>
        <translation>a field is missing</translation>
    </message>
</context>
<context>
    <name>PhraseCaptions</name>
    <message>
        <source>строка %1</source>
        <translation>line %1</translation>
    </message>
    <message>
        <source>строки %1</source>
        <translation>lines %1</translation>
    </message>
    <message>
        <source>%1 и ещё %2</source>
        <translation>%1 and %2 more</translation>
    </message>
    <message>
        <source>…и ещё %1.</source>
        <translation>…and %1 more.</translation>
    </message>
    <message>
        <source>Часть текстов фраз не прочитана: повреждённые строки пропущены, у этих фраз текст не покажется.</source>
        <translation>Some phrase texts could not be read: damaged lines were skipped, and those phrases will show no words.</translation>
    </message>
</context>
<context>
    <name>Player</name>
    <message>
        <source>Аудио файл не найден!</source>
        <translation>Audio file not found.</translation>
    </message>
    <message>
        <source>Файл не удаётся прочитать: нет прав на чтение, или это не файл.
%1</source>
        <translation>The file cannot be read: no permission to read it, or it is not a file.
%1</translation>
    </message>
    <message>
        <source>Файл не удаётся проиграть: это не MP3-запись.
%1</source>
        <translation>The file cannot be played: it is not an MP3 recording.
%1</translation>
    </message>
    <message>
        <source>Звук не воспроизводится: устройство вывода звука не открыто.</source>
        <translation>No sound can play: the sound output is not open.</translation>
    </message>
    <message>
        <source>Файл не удаётся проиграть: декодер MP3 не смог его открыть.
%1</source>
        <translation>The file cannot be played: the MP3 decoder could not open it.
%1</translation>
    </message>
    <message>
        <source>Звуки колокольчиков не найдены: медитация пройдёт без них.</source>
        <translation>No bell sounds were found: the meditation goes on without bells.</translation>
    </message>
    <message>
        <source>Звук колокольчика не найден: «%1». Вместо него звучит «%2».</source>
        <translation>Bell sound not found: “%1”. “%2” rings instead.</translation>
    </message>
    <message>
        <source>Звуковой файл не найден.</source>
        <translation>Sound file not found.</translation>
    </message>
    <message>
        <source>осталось %1</source>
        <translation>%1 left</translation>
    </message>
    <message>
        <source>Медитация</source>
        <translation>Meditation</translation>
    </message>
</context>
<context>
    <name>PowerOff</name>
    <message>
        <source>команда прервана</source>
        <translation>the command was interrupted</translation>
    </message>
    <message>
        <source>код завершения %1</source>
        <translation>exit code %1</translation>
    </message>
    <message>
        <source>нет системной шины D-Bus</source>
        <translation>no D-Bus system bus</translation>
    </message>
    <message>
        <source>Не удалось выключить компьютер.
logind: %1
systemctl poweroff: %2</source>
        <translation>Could not power off the computer.
logind: %1
systemctl poweroff: %2</translation>
    </message>
</context>
<context>
    <name>PowerOffCountdown</name>
    <message>
        <source>Выключить сейчас</source>
        <translation>Power off now</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Компьютер будет выключен через %1 с.</source>
        <translation>The computer will power off in %1 s.</translation>
    </message>
</context>
<context>
    <name>PracticeChoices</name>
    <message>
        <source>Музыка «%1» не найдена; медитация идёт без неё.</source>
        <translation>Music “%1” not found; the meditation goes on without it.</translation>
    </message>
    <message>
        <source>Фоновый звук «%1» не найден; медитация идёт без него.</source>
        <translation>Background sound “%1” not found; the meditation goes on without it.</translation>
    </message>
    <message>
        <source>Подготовка «%1» не найдена; медитация идёт без неё.</source>
        <translation>Preparation “%1” not found; the meditation goes on without it.</translation>
    </message>
</context>
<context>
    <name>PracticeJournal</name>
    <message>
        <source>нет прав доступа</source>
        <translation>no permission</translation>
    </message>
    <message>
        <source>дневник занят другой программой</source>
        <translation>the journal is in use by another program</translation>
    </message>
    <message>
        <source>запись запрещена</source>
        <translation>writing is not allowed</translation>
    </message>
    <message>
        <source>ошибка чтения или записи диска</source>
        <translation>disk read or write error</translation>
    </message>
    <message>
        <source>файл повреждён</source>
        <translation>the file is damaged</translation>
    </message>
    <message>
        <source>диск переполнен</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>файл не открывается</source>
        <translation>the file does not open</translation>
    </message>
    <message>
        <source>недопустимые данные</source>
        <translation>invalid data</translation>
    </message>
    <message>
        <source>это не файл базы данных</source>
        <translation>this is not a database file</translation>
    </message>
    <message>
        <source>ошибка SQLite %1</source>
        <translation>SQLite error %1</translation>
    </message>
    <message>
        <source>не удалось создать папку</source>
        <translation>could not create the folder</translation>
    </message>
    <message>
        <source>нет драйвера SQLite для Qt (пакет libqt6sql6-sqlite)</source>
        <translation>no SQLite driver for Qt (package libqt6sql6-sqlite)</translation>
    </message>
    <message>
        <source>проверка целостности не прошла</source>
        <translation>the integrity check failed</translation>
    </message>
    <message>
        <source>его записала более новая версия программы</source>
        <translation>a newer version of the program wrote it</translation>
    </message>
    <message>
        <source>нет таблицы медитаций</source>
        <translation>no meditations table</translation>
    </message>
    <message>
        <source>это не дневник практики</source>
        <translation>this is not a practice journal</translation>
    </message>
    <message>
        <source>режим WAL недоступен</source>
        <translation>WAL mode is not available</translation>
    </message>
    <message>
        <source>файл &quot;%1&quot; нельзя использовать (%2), и его не удалось сохранить в стороне</source>
        <translation>the file &quot;%1&quot; cannot be used (%2), and it could not be set aside</translation>
    </message>
    <message>
        <source>Файл дневника практики &quot;%1&quot; нельзя использовать (%2). Он сохранён как &quot;%3&quot;, начат новый дневник.</source>
        <translation>The practice journal file &quot;%1&quot; cannot be used (%2). It was kept as &quot;%3&quot;, and a new journal was started.</translation>
    </message>
    <message>
        <source>Дневник практики отключён: %1. Медитации не записываются.</source>
        <translation>The practice journal is off: %1. Meditations are not recorded.</translation>
    </message>
    <message>
        <source>в папку &quot;%1&quot; нельзя записывать (%2)</source>
        <translation>the folder &quot;%1&quot; cannot be written to (%2)</translation>
    </message>
    <message>
        <source>Дневник практики открыт только для чтения: %1. Новые медитации не записываются.</source>
        <translation>The practice journal is read-only: %1. New meditations are not recorded.</translation>
    </message>
    <message>
        <source>не удалось открыть &quot;%1&quot; (%2)</source>
        <translation>could not open &quot;%1&quot; (%2)</translation>
    </message>
    <message>
        <source>Она будет записана при следующей записи в дневник, если программа не будет закрыта раньше.</source>
        <translation>It will be recorded the next time the journal is written, unless the program is closed first.</translation>
    </message>
    <message>
        <source>Дневник практики занят другой программой. Медитация сохранена отдельно и будет записана в дневник, как только он освободится.</source>
        <translation>The practice journal is in use by another program. The meditation was kept aside and will be recorded as soon as the journal is free.</translation>
    </message>
    <message>
        <source>Дневник практики занят другой программой, а сохранить медитацию отдельно не удалось: %1. %2</source>
        <translation>The practice journal is in use by another program, and the meditation could not be kept aside: %1. %2</translation>
    </message>
    <message>
        <source>Медитация сохранена отдельно и будет записана в дневник, как только это станет возможно.</source>
        <translation>The meditation was kept aside and will be recorded in the journal as soon as possible.</translation>
    </message>
    <message>
        <source>Сохранить медитацию отдельно тоже не удалось: %1. %2</source>
        <translation>The meditation could not be kept aside either: %1. %2</translation>
    </message>
    <message>
        <source>Дневник практики занят другой программой. Заметка сохранена отдельно и будет записана в дневник, как только он освободится.</source>
        <translation>The practice journal is in use by another program. The note was kept aside and will be recorded as soon as the journal is free.</translation>
    </message>
    <message>
        <source>Дневник практики занят другой программой, а сохранить заметку отдельно не удалось: %1.</source>
        <translation>The practice journal is in use by another program, and the note could not be kept aside: %1.</translation>
    </message>
    <message>
        <source>Заметка сохранена отдельно и будет записана в дневник, как только это станет возможно.</source>
        <translation>The note was kept aside and will be recorded in the journal as soon as possible.</translation>
    </message>
    <message>
        <source>Сохранить заметку отдельно тоже не удалось: %1.</source>
        <translation>The note could not be kept aside either: %1.</translation>
    </message>
    <message>
        <source>Не удалось %1: %2</source>
        <translation>Could not %1: %2</translation>
    </message>
    <message>
        <source>Не удалось %1: дневник занят другой программой. Попробуйте ещё раз позже.</source>
        <translation>Could not %1: the journal is in use by another program. Please try again later.</translation>
    </message>
    <message>
        <source>записать медитацию в дневник практики</source>
        <translation>record the meditation in the practice journal</translation>
    </message>
    <message>
        <source>записать отложенные медитации в дневник практики</source>
        <translation>record the kept meditations in the practice journal</translation>
    </message>
    <message>
        <source>прочитать дневник практики</source>
        <translation>read the practice journal</translation>
    </message>
    <message>
        <source>удалить запись из дневника практики</source>
        <translation>delete the entry from the practice journal</translation>
    </message>
    <message>
        <source>добавить медитации в дневник практики</source>
        <translation>add meditations to the practice journal</translation>
    </message>
    <message>
        <source>Заметка не сохранена: она длиннее %1 знаков.</source>
        <translation>The note was not saved: it is longer than %1 characters.</translation>
    </message>
    <message>
        <source>сохранить заметку в дневнике практики</source>
        <translation>save the note in the practice journal</translation>
    </message>
    <message>
        <source>Заметка не сохранена: этой медитации больше нет в дневнике.</source>
        <translation>The note was not saved: this meditation is no longer in the journal.</translation>
    </message>
</context>
<context>
    <name>PracticeSummary</name>
    <message>
        <source>без ограничения по времени</source>
        <translation>no time limit</translation>
    </message>
    <message>
        <source>%1 мин</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>без фона</source>
        <translation>no background</translation>
    </message>
    <message>
        <source>каждые %1 мин</source>
        <translation>every %1 min</translation>
    </message>
    <message>
        <source>случайно, %1–%2 мин</source>
        <translation>at random, %1–%2 min</translation>
    </message>
    <message>
        <source>между частями %1</source>
        <translation>between parts %1</translation>
    </message>
    <message>
        <source>в начале</source>
        <translation>at the start</translation>
    </message>
    <message>
        <source>в конце</source>
        <translation>at the end</translation>
    </message>
    <message>
        <source>без колокольчиков</source>
        <translation>no bells</translation>
    </message>
    <message>
        <source>колокольчики: </source>
        <translation>bells: </translation>
    </message>
</context>
<context>
    <name>Practices</name>
    <message>
        <source>Файл практик повреждён: %1</source>
        <translation>The practices file is damaged: %1</translation>
    </message>
    <message>
        <source>Нет практики с номером %1.</source>
        <translation>There is no practice number %1.</translation>
    </message>
    <message>
        <source>Введите название практики.</source>
        <translation>Enter a name for the practice.</translation>
    </message>
    <message>
        <source>Название практики длиннее %1 знаков.</source>
        <translation>The practice name is longer than %1 characters.</translation>
    </message>
    <message>
        <source>Название практики должно быть одной строкой обычного текста.</source>
        <translation>The practice name must be a single line of plain text.</translation>
    </message>
    <message>
        <source>Практика «%1» уже есть.</source>
        <translation>The practice “%1” already exists.</translation>
    </message>
    <message>
        <source>Практик не может быть больше %1.</source>
        <translation>There can be at most %1 practices.</translation>
    </message>
    <message>
        <source>Практику можно сдвинуть только на одно место.</source>
        <translation>A practice can only move one place at a time.</translation>
    </message>
    <message>
        <source>Неверная версия файла практик: %1</source>
        <translation>Wrong version of the practices file: %1</translation>
    </message>
    <message>
        <source>в нём %1 практик.</source>
        <translation>it holds %1 practices.</translation>
    </message>
    <message>
        <source>данные кончаются раньше времени.</source>
        <translation>the data ends too early.</translation>
    </message>
    <message>
        <source>пробелы вокруг названия.</source>
        <translation>spaces around a name.</translation>
    </message>
    <message>
        <source>практика %1: %2</source>
        <translation>practice %1: %2</translation>
    </message>
    <message>
        <source>после последней практики есть лишние данные.</source>
        <translation>extra data after the last practice.</translation>
    </message>
    <message>
        <source>Список практик пуст до первого изменения.</source>
        <translation>The practice list is empty until the first change.</translation>
    </message>
    <message>
        <source>при первом изменении практик</source>
        <translation>at the first change of the practices</translation>
    </message>
</context>
<context>
    <name>Preparations</name>
    <message>
        <source>Стандартная подготовка к медитации (7 мин.)</source>
        <translation>Standard preparation (7 min)</translation>
    </message>
    <message>
        <source>Перечисление частей тела 1 (14 мин.)</source>
        <translation>Body scan 1 (14 min)</translation>
    </message>
    <message>
        <source>Перечисление частей тела 2 (18 мин.)</source>
        <translation>Body scan 2 (18 min)</translation>
    </message>
    <message>
        <source>Перечисление частей тела 3 (14 мин.)</source>
        <translation>Body scan 3 (14 min)</translation>
    </message>
    <message>
        <source>Перечисление частей тела 4 (16 мин.)</source>
        <translation>Body scan 4 (16 min)</translation>
    </message>
    <message>
        <source>Визуализация 1 (13 мин.)</source>
        <translation>Visualization 1 (13 min)</translation>
    </message>
    <message>
        <source>Визуализация 2 (12 мин.)</source>
        <translation>Visualization 2 (12 min)</translation>
    </message>
    <message>
        <source>Визуализация 3 (11 мин.)</source>
        <translation>Visualization 3 (11 min)</translation>
    </message>
    <message>
        <source>Ощущения тепла и холода 1 (13 мин)</source>
        <translation>Warmth and coolness 1 (13 min)</translation>
    </message>
    <message>
        <source>Ощущения тепла и холода 2 (14 мин)</source>
        <translation>Warmth and coolness 2 (14 min)</translation>
    </message>
    <message>
        <source>Ощущения тяжести и лёгкости (11 мин)</source>
        <translation>Heaviness and lightness (11 min)</translation>
    </message>
    <message>
        <source>Разотождествление (12 мин.)</source>
        <translation>Letting go of identification (12 min)</translation>
    </message>
    <message>
        <source>Перечисление частей тела 1 (13 мин.)</source>
        <translation>Body scan 1 (13 min)</translation>
    </message>
    <message>
        <source>Перечисление частей тела 2 (17 мин.)</source>
        <translation>Body scan 2 (17 min)</translation>
    </message>
    <message>
        <source>Визуализация 1 (12 мин.)</source>
        <translation>Visualization 1 (12 min)</translation>
    </message>
    <message>
        <source>Визуализация 2 (11 мин.)</source>
        <translation>Visualization 2 (11 min)</translation>
    </message>
    <message>
        <source>Визуализация 3 (13 мин.)</source>
        <translation>Visualization 3 (13 min)</translation>
    </message>
    <message>
        <source>Визуализация 4 (13 мин.)</source>
        <translation>Visualization 4 (13 min)</translation>
    </message>
    <message>
        <source>Визуализация 5 (17 мин.)</source>
        <translation>Visualization 5 (17 min)</translation>
    </message>
    <message>
        <source>Визуализация 6 (13 мин.)</source>
        <translation>Visualization 6 (13 min)</translation>
    </message>
    <message>
        <source>Визуализация 7 (12 мин.)</source>
        <translation>Visualization 7 (12 min)</translation>
    </message>
    <message>
        <source>Визуализация 8 (17 мин.)</source>
        <translation>Visualization 8 (17 min)</translation>
    </message>
    <message>
        <source>Напряжение и расслабление мышц (11 мин.)</source>
        <translation>Tensing and relaxing the muscles (11 min)</translation>
    </message>
    <message>
        <source>Таинственное путешествие 1 (12 мин.)</source>
        <translation>A mysterious journey 1 (12 min)</translation>
    </message>
    <message>
        <source>Таинственное путешествие 2 (11 мин.)</source>
        <translation>A mysterious journey 2 (11 min)</translation>
    </message>
</context>
<context>
    <name>ProgramFolders</name>
    <message>
        <source>Не удалось создать папку &quot;%1&quot; для файла &quot;%2&quot;.</source>
        <translation>Could not create the folder &quot;%1&quot; for the file &quot;%2&quot;.</translation>
    </message>
</context>
<context>
    <name>ReadyPractices</name>
    <message>
        <source>Дыхание · 10 мин</source>
        <translation>Breathing · 10 min</translation>
    </message>
    <message>
        <source>Сканирование тела · 20 мин</source>
        <translation>Body scan · 20 min</translation>
    </message>
    <message>
        <source>Тихий таймер · 15 мин</source>
        <translation>Silent timer · 15 min</translation>
    </message>
    <message>
        <source>Перед сном</source>
        <translation>Before sleep</translation>
    </message>
</context>
<context>
    <name>RegularFileReader</name>
    <message>
        <source>«%1» — не обычный файл (папка, канал или устройство), его нельзя прочитать.</source>
        <translation>“%1” is not a regular file (a folder, pipe or device); it cannot be read.</translation>
    </message>
    <message>
        <source>Файл «%1» не найден.</source>
        <translation>File “%1” not found.</translation>
    </message>
    <message>
        <source>нет прав на чтение</source>
        <translation>no permission to read</translation>
    </message>
    <message>
        <source>Не удаётся открыть файл «%1»: %2.</source>
        <translation>Cannot open the file “%1”: %2.</translation>
    </message>
    <message>
        <source>%1 КБ</source>
        <translation>%1 KB</translation>
    </message>
    <message>
        <source>%1 МБ</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>Не удаётся прочитать файл «%1»: %2.</source>
        <translation>Cannot read the file “%1”: %2.</translation>
    </message>
    <message>
        <source>Файл «%1» слишком велик: больше %2.</source>
        <translation>The file “%1” is too large: over %2.</translation>
    </message>
</context>
<context>
    <name>ReminderService</name>
    <message>
        <source>Медитация с текущими настройками</source>
        <translation>Meditation with the current settings</translation>
    </message>
    <message>
        <source>Практика «%1»</source>
        <translation>Practice “%1”</translation>
    </message>
    <message>
        <source>Часовой пояс системы неизвестен.</source>
        <translation>The system&apos;s time zone is unknown.</translation>
    </message>
    <message>
        <source>Часовой пояс «%1» неизвестен.</source>
        <translation>The time zone “%1” is unknown.</translation>
    </message>
    <message>
        <source> Напоминания приходят по времени пояса «%1».</source>
        <translation> Reminders follow the time of the “%1” zone.</translation>
    </message>
    <message>
        <source>Напоминания</source>
        <translation>Reminders</translation>
    </message>
    <message>
        <source>Время медитации</source>
        <translation>Time to meditate</translation>
    </message>
    <message>
        <source>Начать</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Через 10 минут</source>
        <translation>In 10 minutes</translation>
    </message>
</context>
<context>
    <name>Reminders</name>
    <message>
        <source>Файл напоминаний повреждён: %1</source>
        <translation>The reminders file is damaged: %1</translation>
    </message>
    <message>
        <source>каждый день</source>
        <translation>every day</translation>
    </message>
    <message>
        <source>текущие настройки</source>
        <translation>current settings</translation>
    </message>
    <message>
        <source>Время напоминания должно быть от 00:00 до 23:59.</source>
        <translation>The reminder time must be from 00:00 to 23:59.</translation>
    </message>
    <message>
        <source>Выберите хотя бы один день недели.</source>
        <translation>Choose at least one day of the week.</translation>
    </message>
    <message>
        <source>Неверное название практики в напоминании.</source>
        <translation>Wrong practice name in a reminder.</translation>
    </message>
    <message>
        <source>Нет напоминания с номером %1.</source>
        <translation>There is no reminder number %1.</translation>
    </message>
    <message>
        <source>Напоминаний не может быть больше %1.</source>
        <translation>There can be at most %1 reminders.</translation>
    </message>
    <message>
        <source>Неверная версия файла напоминаний: %1</source>
        <translation>Wrong version of the reminders file: %1</translation>
    </message>
    <message>
        <source>в нём %1 напоминаний.</source>
        <translation>it holds %1 reminders.</translation>
    </message>
    <message>
        <source>данные кончаются раньше времени.</source>
        <translation>the data ends too early.</translation>
    </message>
    <message>
        <source>неверные дни недели.</source>
        <translation>wrong days of the week.</translation>
    </message>
    <message>
        <source>напоминание %1: %2</source>
        <translation>reminder %1: %2</translation>
    </message>
    <message>
        <source>после последнего напоминания есть лишние данные.</source>
        <translation>extra data after the last reminder.</translation>
    </message>
    <message>
        <source>Напоминаний нет до первого изменения.</source>
        <translation>No reminders until the first change.</translation>
    </message>
    <message>
        <source>при первом изменении напоминаний</source>
        <translation>at the first change of the reminders</translation>
    </message>
</context>
<context>
    <name>RussianFileDialog</name>
    <message>
        <source>%1 Б</source>
        <translation>%1 B</translation>
    </message>
    <message>
        <source>КБ</source>
        <translation>KB</translation>
    </message>
    <message>
        <source>МБ</source>
        <translation>MB</translation>
    </message>
    <message>
        <source>ГБ</source>
        <translation>GB</translation>
    </message>
    <message>
        <source>ТБ</source>
        <translation>TB</translation>
    </message>
    <message>
        <source>Папка</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>Звук MP3</source>
        <translation>MP3 sound</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Файл %1</source>
        <translation>%1 file</translation>
    </message>
    <message>
        <source>Имя</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Размер</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Тип</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Изменён</source>
        <translation>Modified</translation>
    </message>
    <message>
        <source>1023 КБ</source>
        <translation>1023 KB</translation>
    </message>
    <message>
        <source>Файл JPEG</source>
        <translation>JPEG file</translation>
    </message>
    <message>
        <source>Имя файла:</source>
        <translation>File name:</translation>
    </message>
    <message>
        <source>Файлы:</source>
        <translation>Files:</translation>
    </message>
    <message>
        <source>Файл:</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>Папка:</source>
        <translation>Folder:</translation>
    </message>
    <message>
        <source>Показывать:</source>
        <translation>Show:</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>SettingsFile</name>
    <message>
        <source>%1 байт</source>
        <translation>%1 bytes</translation>
    </message>
    <message>
        <source>Файл слишком велик: %1 байт, а допускается не более %2.</source>
        <translation>The file is too large: %1 bytes, and at most %2 are allowed.</translation>
    </message>
    <message>
        <source>
Не удалось сохранить копию файла; он будет заменён %1.</source>
        <translation>
A copy of the file could not be saved; it will be replaced %1.</translation>
    </message>
    <message>
        <source>
Копия файла сохранена как &quot;%1&quot;.</source>
        <translation>
A copy of the file was saved as &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Не удалось загрузить файл &quot;%1&quot;. </source>
        <translation>Could not load the file &quot;%1&quot;. </translation>
    </message>
</context>
<context>
    <name>SleepInhibitor</name>
    <message>
        <source>Идёт медитация</source>
        <translation>A meditation is in progress</translation>
    </message>
</context>
<context>
    <name>StatusText</name>
    <message>
        <source>Музыка перед медитацией</source>
        <translation>Music before the meditation</translation>
    </message>
    <message>
        <source>Подготовка</source>
        <translation>Preparation</translation>
    </message>
    <message>
        <source>Вступление</source>
        <translation>Introduction</translation>
    </message>
    <message>
        <source>Медитация</source>
        <translation>Meditation</translation>
    </message>
    <message>
        <source>Завершение</source>
        <translation>Closing</translation>
    </message>
    <message>
        <source>Музыка после медитации</source>
        <translation>Music after the meditation</translation>
    </message>
    <message>
        <source>Фон после медитации</source>
        <translation>Background after the meditation</translation>
    </message>
    <message>
        <source>Медитация завершена</source>
        <translation>Meditation finished</translation>
    </message>
    <message>
        <source>Медитация остановлена</source>
        <translation>Meditation stopped</translation>
    </message>
    <message>
        <source>Пауза</source>
        <translation>Paused</translation>
    </message>
    <message>
        <source>Остановка…</source>
        <translation>Stopping…</translation>
    </message>
    <message>
        <source>%1 из %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>прошло %1</source>
        <translation>%1 elapsed</translation>
    </message>
    <message>
        <source>Практика «%1»</source>
        <translation>Practice “%1”</translation>
    </message>
    <message>
        <source>осталось %1</source>
        <translation>%1 left</translation>
    </message>
</context>
<context>
    <name>StreamHelper</name>
    <message>
        <source>Файл повреждён: данные кончаются раньше времени.</source>
        <translation>The file is damaged: the data ends too early.</translation>
    </message>
    <message>
        <source>Не удалось записать данные: %1</source>
        <translation>Could not write the data: %1</translation>
    </message>
</context>
<context>
    <name>SystemErrorText</name>
    <message>
        <source>на диске нет места</source>
        <translation>no space left on the disk</translation>
    </message>
    <message>
        <source>исчерпана дисковая квота</source>
        <translation>disk quota exceeded</translation>
    </message>
    <message>
        <source>файл больше, чем разрешено записывать</source>
        <translation>the file is larger than allowed</translation>
    </message>
    <message>
        <source>диск доступен только для чтения</source>
        <translation>the disk is read-only</translation>
    </message>
    <message>
        <source>нет прав на запись</source>
        <translation>no permission to write</translation>
    </message>
    <message>
        <source>папка не существует</source>
        <translation>the folder does not exist</translation>
    </message>
    <message>
        <source>на этом месте находится папка</source>
        <translation>there is a folder in its place</translation>
    </message>
    <message>
        <source>ошибка ввода-вывода</source>
        <translation>input/output error</translation>
    </message>
    <message>
        <source>слишком длинное имя файла</source>
        <translation>the file name is too long</translation>
    </message>
    <message>
        <source>слишком много символических ссылок в пути</source>
        <translation>too many symbolic links in the path</translation>
    </message>
    <message>
        <source>открыто слишком много файлов</source>
        <translation>too many open files</translation>
    </message>
    <message>
        <source>не хватает памяти</source>
        <translation>out of memory</translation>
    </message>
    <message>
        <source>файл занят другой программой</source>
        <translation>the file is in use by another program</translation>
    </message>
    <message>
        <source>файл с таким именем уже есть</source>
        <translation>a file with this name already exists</translation>
    </message>
    <message>
        <source>папка не пуста</source>
        <translation>the folder is not empty</translation>
    </message>
    <message>
        <source>файл нельзя перенести на другой диск</source>
        <translation>the file cannot be moved to another disk</translation>
    </message>
    <message>
        <source>диск или устройство недоступно</source>
        <translation>the disk or device is not available</translation>
    </message>
    <message>
        <source>системная ошибка %1</source>
        <translation>system error %1</translation>
    </message>
</context>
<context>
    <name>TAboutForm</name>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Авторы программы:</source>
        <translation>Made by:</translation>
    </message>
    <message>
        <source>Программирование: Андрей Светлов</source>
        <translation>Programming: Andrey Svetlov</translation>
    </message>
    <message>
        <source>Контактный email:</source>
        <translation>Contact email:</translation>
    </message>
    <message>
        <source>Сайт: &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt;</source>
        <translation>Website: &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt;</translation>
    </message>
    <message>
        <source>Сайт программы</source>
        <translation>The program&apos;s website</translation>
    </message>
    <message>
        <source>Инструктора:</source>
        <translation>Instructors:</translation>
    </message>
    <message>
        <source>Острель А. В.</source>
        <translation>A. V. Ostrel</translation>
    </message>
    <message>
        <source>Марвейн Е. С.</source>
        <translation>E. S. Marvane</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>TAutoMusicListsUpdateForm</name>
    <message>
        <source>1. Стереть текущий список плейлистов музыки;</source>
        <translation>1. Clear the current list of music playlists;</translation>
    </message>
    <message>
        <source>2. Создать новый список плейлистов из следующего каталога:</source>
        <translation>2. Make a new list of playlists from this folder:</translation>
    </message>
    <message>
        <source>3. Сохранить новый список плейлистов.</source>
        <translation>3. Save the new list of playlists.</translation>
    </message>
    <message>
        <source>Ок</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Автообновление списка плейлистов музыки</source>
        <translation>Update music playlists automatically</translation>
    </message>
    <message>
        <source>Не найден последний каталог!</source>
        <translation>The last folder was not found.</translation>
    </message>
    <message>
        <source>В каталоге &quot;%1&quot; нет подкаталогов с MP3-файлами. Списки музыки не изменены.</source>
        <translation>The folder &quot;%1&quot; has no subfolders with MP3 files. The music lists are unchanged.</translation>
    </message>
    <message>
        <source>Будет удалено плейлистов: %1 из %2. Продолжить?</source>
        <translation>%1 of %2 playlists will be removed. Continue?</translation>
    </message>
</context>
<context>
    <name>TChooseDirForm</name>
    <message>
        <source>Ок</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Выберите папку</source>
        <translation>Choose a folder</translation>
    </message>
    <message>
        <source>Диск</source>
        <translation>Drive</translation>
    </message>
    <message>
        <source>Папки</source>
        <translation>Folders</translation>
    </message>
</context>
<context>
    <name>TChooseFolderForm</name>
    <message>
        <source>Добавить все файлы из этого каталога как один плейлист</source>
        <translation>Add all files in this folder as one playlist</translation>
    </message>
    <message>
        <source>Добавить каждый подкаталог этого каталога как отдельный плейлист</source>
        <translation>Add each subfolder of this folder as a playlist of its own</translation>
    </message>
    <message>
        <source>Добавить каждый файл из этого каталога как отдельный плейлист</source>
        <translation>Add each file in this folder as a playlist of its own</translation>
    </message>
    <message>
        <source>Добавить каждый файл как отдельный плейлист, сканируя вместе с подкаталогами</source>
        <translation>Add each file as a playlist of its own, subfolders included</translation>
    </message>
    <message>
        <source>Обзор…</source>
        <translation>Browse…</translation>
    </message>
    <message>
        <source>Ок</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Выберите каталог</source>
        <translation>Choose a folder</translation>
    </message>
    <message>
        <source>Каталог</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>Путь к каталогу с файлами mp3</source>
        <translation>Path to the folder with MP3 files</translation>
    </message>
    <message>
        <source>Обзор каталогов</source>
        <translation>Browse folders</translation>
    </message>
    <message>
        <source>Выбрать каталог в дереве папок</source>
        <translation>Choose a folder in the folder tree</translation>
    </message>
    <message>
        <source>Как добавить файлы каталога</source>
        <translation>How to add the folder&apos;s files</translation>
    </message>
    <message>
        <source>Укажите каталог.</source>
        <translation>Enter a folder.</translation>
    </message>
</context>
<context>
    <name>TDaysHeatmap</name>
    <message>
        <source>Дни года</source>
        <translation>Days of the year</translation>
    </message>
    <message>
        <source>%1: %2 мин</source>
        <translation>%1: %2 min</translation>
    </message>
</context>
<context>
    <name>TDesktopNotifier</name>
    <message>
        <source>Вы медитировали меньше минуты.</source>
        <translation>You meditated for less than a minute.</translation>
    </message>
    <message numerus="yes">
        <source>Вы медитировали %n минуту.</source>
        <translation>
            <numerusform>You meditated for %n minute.</numerusform>
            <numerusform>You meditated for %n minutes.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Вы медитировали %n минуты.</source>
        <translation>
            <numerusform>You meditated for %n minute.</numerusform>
            <numerusform>You meditated for %n minutes.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Вы медитировали %n минут.</source>
        <translation>
            <numerusform>You meditated for %n minute.</numerusform>
            <numerusform>You meditated for %n minutes.</numerusform>
        </translation>
    </message>
    <message>
        <source>Медитация завершена</source>
        <translation>Meditation finished</translation>
    </message>
</context>
<context>
    <name>THelpForm</name>
    <message>
        <source>Начало</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Девять техник</source>
        <translation>The nine techniques</translation>
    </message>
    <message>
        <source>Как идёт медитация</source>
        <translation>How a meditation goes</translation>
    </message>
    <message>
        <source>Музыка и фоновые звуки</source>
        <translation>Music and background sounds</translation>
    </message>
    <message>
        <source>Настройки и где они хранятся</source>
        <translation>Settings and where they are kept</translation>
    </message>
    <message>
        <source>Дневник практики</source>
        <translation>Practice journal</translation>
    </message>
    <message>
        <source>Напоминания</source>
        <translation>Reminders</translation>
    </message>
    <message>
        <source>Клавиатура</source>
        <translation>Keyboard</translation>
    </message>
    <message>
        <source>Назад</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Справка Nesvara</source>
        <translation>Nesvara Help</translation>
    </message>
    <message>
        <source>Содержание справки</source>
        <translation>Help contents</translation>
    </message>
    <message>
        <source>Текст справки</source>
        <translation>Help text</translation>
    </message>
    <message>
        <source>Предыдущая страница (%1)</source>
        <translation>Previous page (%1)</translation>
    </message>
    <message>
        <source>Закрыть справку</source>
        <translation>Close help</translation>
    </message>
    <message>
        <source>&amp;Содержание:</source>
        <translation>&amp;Contents:</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>Прокрутка настроек</source>
        <translation>Scroll the settings</translation>
    </message>
    <message>
        <source>Прокрутка настроек вбок</source>
        <translation>Scroll the settings sideways</translation>
    </message>
    <message>
        <source>Медитация продолжается. Изменения вступят в силу со следующей фразы.</source>
        <translation>The meditation goes on. Changes take effect from the next phrase.</translation>
    </message>
    <message>
        <source>Вернуться к медитации</source>
        <translation>Back to the meditation</translation>
    </message>
    <message>
        <source>Применить изменения и показать ход медитации</source>
        <translation>Apply the changes and show the meditation</translation>
    </message>
    <message>
        <source>Со&amp;хранить настройки</source>
        <translation>Sa&amp;ve settings</translation>
    </message>
    <message>
        <source>Дневник практики</source>
        <translation>Practice journal</translation>
    </message>
    <message>
        <source>Все медитации, серии дней подряд, экспорт и импорт</source>
        <translation>All meditations, streaks, export and import</translation>
    </message>
    <message>
        <source>Мои практики…</source>
        <translation>My practices…</translation>
    </message>
    <message>
        <source>Мои практики</source>
        <translation>My practices</translation>
    </message>
    <message>
        <source>Сохранить выбранное под именем, выбрать сохранённую практику</source>
        <translation>Save these choices under a name, or pick a saved practice</translation>
    </message>
    <message>
        <source>Напоминания…</source>
        <translation>Reminders…</translation>
    </message>
    <message>
        <source>Напоминания</source>
        <translation>Reminders</translation>
    </message>
    <message>
        <source>Напоминать о медитации в выбранные дни и часы</source>
        <translation>Remind you to meditate on chosen days and times</translation>
    </message>
    <message>
        <source>&amp;Начать</source>
        <translation>&amp;Start</translation>
    </message>
    <message>
        <source>Ост&amp;ановить</source>
        <translation>St&amp;op</translation>
    </message>
    <message>
        <source>Пауза</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Приостановить медитацию (Ctrl+P)</source>
        <translation>Pause the meditation (Ctrl+P)</translation>
    </message>
    <message>
        <source>В&amp;ыход</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Описание программы</source>
        <translation>Using Nesvara</translation>
    </message>
    <message>
        <source>О медитации</source>
        <translation>About meditation</translation>
    </message>
    <message>
        <source>Об авторах</source>
        <translation>About the authors</translation>
    </message>
    <message>
        <source>Продолжить</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>Продолжить медитацию (Ctrl+P)</source>
        <translation>Resume the meditation (Ctrl+P)</translation>
    </message>
    <message>
        <source>Впервые здесь? Начните с готовой практики: &lt;a href=&quot;practices&quot;&gt;Мои практики…&lt;/a&gt;</source>
        <translation>New here? Begin with a ready practice: &lt;a href=&quot;practices&quot;&gt;My practices…&lt;/a&gt;</translation>
    </message>
    <message>
        <source>Начните с готовой практики в «Мои практики…»</source>
        <translation>Begin with a ready practice in “My practices…”</translation>
    </message>
    <message>
        <source>Настройки изменены. Сохранить их?</source>
        <translation>The settings have changed. Save them?</translation>
    </message>
</context>
<context>
    <name>TMp3FilesListsForm</name>
    <message>
        <source>«%1» — не число.</source>
        <translation>“%1” is not a number.</translation>
    </message>
    <message>
        <source>Удалить плейлист</source>
        <translation>Remove playlist</translation>
    </message>
    <message>
        <source>Удалить все</source>
        <translation>Remove all</translation>
    </message>
    <message>
        <source>Плейлист из файла</source>
        <translation>Playlist from a file</translation>
    </message>
    <message>
        <source>Плейлист из файлов</source>
        <translation>Playlist from files</translation>
    </message>
    <message>
        <source>Добавить каталог</source>
        <translation>Add folder</translation>
    </message>
    <message>
        <source>Очистить</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Убрать файл</source>
        <translation>Remove file</translation>
    </message>
    <message>
        <source>Добавить файл</source>
        <translation>Add file</translation>
    </message>
    <message>
        <source>Сохранить список</source>
        <translation>Save list</translation>
    </message>
    <message>
        <source>Ок</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Списки:</source>
        <translation>Lists:</translation>
    </message>
    <message>
        <source>Громкость, %</source>
        <translation>Volume, %</translation>
    </message>
    <message>
        <source>Название:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Плейлисты</source>
        <translation>Playlists</translation>
    </message>
    <message>
        <source>Переместить плейлист выше</source>
        <translation>Move playlist up</translation>
    </message>
    <message>
        <source>Переместить плейлист ниже</source>
        <translation>Move playlist down</translation>
    </message>
    <message>
        <source>Удалить все плейлисты</source>
        <translation>Remove all playlists</translation>
    </message>
    <message>
        <source>Добавить файл как новый плейлист</source>
        <translation>Add a file as a new playlist</translation>
    </message>
    <message>
        <source>Добавить файлы одним новым плейлистом</source>
        <translation>Add files as one new playlist</translation>
    </message>
    <message>
        <source>Добавить плейлисты из каталога</source>
        <translation>Add playlists from a folder</translation>
    </message>
    <message>
        <source>Громкость плейлиста</source>
        <translation>Playlist volume</translation>
    </message>
    <message>
        <source>Громкость плейлиста, %</source>
        <translation>Playlist volume, %</translation>
    </message>
    <message>
        <source>Название плейлиста</source>
        <translation>Playlist name</translation>
    </message>
    <message>
        <source>Файлы плейлиста</source>
        <translation>Playlist files</translation>
    </message>
    <message>
        <source>Переместить файл выше</source>
        <translation>Move file up</translation>
    </message>
    <message>
        <source>Переместить файл ниже</source>
        <translation>Move file down</translation>
    </message>
    <message>
        <source>Убрать все файлы из плейлиста</source>
        <translation>Remove all files from the playlist</translation>
    </message>
    <message>
        <source>Убрать файл из плейлиста</source>
        <translation>Remove the file from the playlist</translation>
    </message>
    <message>
        <source>Добавить файл в плейлист</source>
        <translation>Add a file to the playlist</translation>
    </message>
    <message>
        <source>Сохранить список плейлистов</source>
        <translation>Save the list of playlists</translation>
    </message>
    <message>
        <source>Очистить всё?</source>
        <translation>Clear everything?</translation>
    </message>
    <message>
        <source>Открыть файл</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>Выберите файлы (несколько — с Ctrl или Shift)</source>
        <translation>Choose files (several with Ctrl or Shift)</translation>
    </message>
    <message>
        <source>Каталог &quot;%1&quot; не найден.</source>
        <translation>Folder &quot;%1&quot; not found.</translation>
    </message>
    <message>
        <source>В каталоге &quot;%1&quot; не найдено MP3-файлов.</source>
        <translation>No MP3 files found in the folder &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Выберите файл</source>
        <translation>Choose a file</translation>
    </message>
    <message>
        <source>Сохранить изменения?</source>
        <translation>Save the changes?</translation>
    </message>
    <message>
        <source>Изменения не записаны: они действуют только до закрытия программы.</source>
        <translation>The changes were not saved: they last only until the program closes.</translation>
    </message>
    <message>
        <source>Музыкальные плейлисты</source>
        <translation>Music playlists</translation>
    </message>
    <message>
        <source>Фоновые звуки</source>
        <translation>Background sounds</translation>
    </message>
</context>
<context>
    <name>TOptionsPanel</name>
    <message>
        <source>(Без звука)</source>
        <translation>(No sound)</translation>
    </message>
    <message>
        <source>Поле «%1»: нужно целое число, а не «%2».</source>
        <translation>“%1” takes a whole number, not “%2”.</translation>
    </message>
    <message>
        <source>Поле «%1»: нужно целое число от %2 до %3, а не «%4».</source>
        <translation>“%1” takes a whole number from %2 to %3, not “%4”.</translation>
    </message>
    <message>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Продолжительность медитации, мин.</source>
        <translation>Meditation length, min</translation>
    </message>
    <message>
        <source>Общая громкость</source>
        <translation>Overall volume</translation>
    </message>
    <message>
        <source>Подготовка к медитации</source>
        <translation>Preparation for the meditation</translation>
    </message>
    <message>
        <source>Когда играет музыка</source>
        <translation>When the music plays</translation>
    </message>
    <message>
        <source>Один файл плейлиста</source>
        <translation>One file of the playlist</translation>
    </message>
    <message>
        <source>Автообновление списка плейлистов музыки</source>
        <translation>Update music playlists automatically</translation>
    </message>
    <message>
        <source>Практика</source>
        <translation>Practice</translation>
    </message>
    <message>
        <source>&amp;Техника медитации:</source>
        <translation>&amp;Technique:</translation>
    </message>
    <message>
        <source>&amp;Голос инструктора:</source>
        <translation>Voi&amp;ce:</translation>
    </message>
    <message>
        <source>Справка (F1)</source>
        <translation>Help (F1)</translation>
    </message>
    <message>
        <source>&amp;Продолжительность медитации, мин.</source>
        <translation>Meditation &amp;length, min</translation>
    </message>
    <message>
        <source>&amp;Средний интервал между напоминаниями, сек.</source>
        <translation>&amp;Mean interval between reminders, s</translation>
    </message>
    <message>
        <source>Средняя &amp;длина периода концентрации, сек.</source>
        <translation>Mean concentration &amp;period, s</translation>
    </message>
    <message>
        <source>&amp;Интервал между вдохом и выдохом, мсек</source>
        <translation>&amp;Interval between breathing in and out, ms</translation>
    </message>
    <message>
        <source>&amp;Интервал между фразами, мсек</source>
        <translation>Interval bet&amp;ween phrases, ms</translation>
    </message>
    <message>
        <source>Звук</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>Проигрывать подготов&amp;ку к медитации</source>
        <translation>Play a p&amp;reparation</translation>
    </message>
    <message>
        <source>Проигрывать &amp;музыкальный файл</source>
        <translation>Play m&amp;usic</translation>
    </message>
    <message>
        <source>В самом начале</source>
        <translation>At the very start</translation>
    </message>
    <message>
        <source>После подготовки к медитации</source>
        <translation>After the preparation</translation>
    </message>
    <message>
        <source>После медитации</source>
        <translation>After the meditation</translation>
    </message>
    <message>
        <source>Музыкальный &amp;файл:</source>
        <translation>Music &amp;file:</translation>
    </message>
    <message>
        <source>Выбрать один файл плейлиста</source>
        <translation>Choose one file of the playlist</translation>
    </message>
    <message>
        <source>&amp;Редактировать список муз. файлов</source>
        <translation>&amp;Edit music lists</translation>
    </message>
    <message>
        <source>Проигрывать фоновый &amp;звук во время медитации</source>
        <translation>Play a back&amp;ground sound during the meditation</translation>
    </message>
    <message>
        <source>Зв&amp;уковой файл:</source>
        <translation>Soun&amp;d file:</translation>
    </message>
    <message>
        <source>Р&amp;едактировать список звуковых файлов</source>
        <translation>Ed&amp;it sound lists</translation>
    </message>
    <message>
        <source>&amp;Общая громкость:</source>
        <translation>Over&amp;all volume:</translation>
    </message>
    <message>
        <source>Громкость голоса:</source>
        <translation>Voice volume:</translation>
    </message>
    <message>
        <source>Громкость фона:</source>
        <translation>Background volume:</translation>
    </message>
    <message>
        <source>Вступление и окончание</source>
        <translation>Opening and ending</translation>
    </message>
    <message>
        <source>Не проигрывать &amp;вступление к медитации</source>
        <translation>S&amp;kip the introduction</translation>
    </message>
    <message>
        <source>Вык&amp;лючить компьютер после медитации</source>
        <translation>&amp;Power off the computer afterwards</translation>
    </message>
    <message>
        <source>Сообщить о конце медитации, если окно в фоне</source>
        <translation>Notify me at the end if the window is in the background</translation>
    </message>
    <message>
        <source>Показывать текст фраз</source>
        <translation>Show the words of the phrases</translation>
    </message>
    <message>
        <source>Пока идёт медитация, окно показывает слова фразы, которая звучит</source>
        <translation>During a meditation the window shows the words of the phrase being spoken</translation>
    </message>
    <message>
        <source> мин.</source>
        <translation> min</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Фон после медитации, минут</source>
        <translation>Background after the meditation, minutes</translation>
    </message>
    <message>
        <source>Фоновый звук играет после медитации столько минут, понемногу затихая; потом, если отмечено, компьютер выключается</source>
        <translation>The background sound plays on for this many minutes after the meditation, slowly fading; then, if ticked, the computer powers off</translation>
    </message>
    <message>
        <source>&amp;Фон после медитации:</source>
        <translation>&amp;Background after the meditation:</translation>
    </message>
    <message>
        <source>Не беспокоить во время медитации</source>
        <translation>Do not disturb during the meditation</translation>
    </message>
    <message>
        <source>Уведомления рабочего стола ждут конца медитации; потом всё как было</source>
        <translation>Desktop notifications wait until the meditation ends; then all is as before</translation>
    </message>
</context>
<context>
    <name>TPracticeJournalForm</name>
    <message>
        <source>CSV (*.csv);;Все файлы (*)</source>
        <translation>CSV (*.csv);;All files (*)</translation>
    </message>
    <message>
        <source>%1 мин</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 ч</source>
        <translation>%1 h</translation>
    </message>
    <message>
        <source>%1 ч %2 мин</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message numerus="yes">
        <source>%n день</source>
        <translation>
            <numerusform>%n day</numerusform>
            <numerusform>%n days</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n дня</source>
        <translation>
            <numerusform>%n day</numerusform>
            <numerusform>%n days</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n дней</source>
        <translation>
            <numerusform>%n day</numerusform>
            <numerusform>%n days</numerusform>
        </translation>
    </message>
    <message>
        <source>Сегодня %1 мин</source>
        <translation>Today %1 min</translation>
    </message>
    <message>
        <source>Сегодня %1 из %2 мин</source>
        <translation>Today %1 of %2 min</translation>
    </message>
    <message>
        <source>%1 год: дней с медитацией — %2 из %3, всего %4.</source>
        <translation>%1: days with meditation %2 of %3, %4 in all.</translation>
    </message>
    <message>
        <source>Дневник практики</source>
        <translation>Practice journal</translation>
    </message>
    <message>
        <source>Состояние дневника</source>
        <translation>Journal status</translation>
    </message>
    <message>
        <source>Медитации</source>
        <translation>Meditations</translation>
    </message>
    <message>
        <source>Женский (Марвейн)</source>
        <translation>Female (Marvane)</translation>
    </message>
    <message>
        <source>Йога-нидра 00</source>
        <translation>Yoga nidra 00</translation>
    </message>
    <message>
        <source>Фоновый звук</source>
        <translation>Background sound</translation>
    </message>
    <message>
        <source>Медитаций</source>
        <translation>Meditations</translation>
    </message>
    <message>
        <source>Время</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Эта неделя</source>
        <translation>This week</translation>
    </message>
    <message>
        <source>Этот месяц</source>
        <translation>This month</translation>
    </message>
    <message>
        <source>Всё время</source>
        <translation>All time</translation>
    </message>
    <message>
        <source>, медитаций</source>
        <translation>, meditations</translation>
    </message>
    <message>
        <source>, время</source>
        <translation>, time</translation>
    </message>
    <message>
        <source>Текущая серия</source>
        <translation>Current streak</translation>
    </message>
    <message>
        <source>Самая длинная серия</source>
        <translation>Longest streak</translation>
    </message>
    <message>
        <source>Дни с медитацией из последних 7</source>
        <translation>Days with meditation of the last 7</translation>
    </message>
    <message>
        <source>Сегодня</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>Начало дня</source>
        <translation>Day starts at</translation>
    </message>
    <message>
        <source>Медитация до этого часа считается за предыдущий день</source>
        <translation>A meditation before this hour counts for the day before</translation>
    </message>
    <message>
        <source>Показывать &amp;серию</source>
        <translation>Show &amp;streak</translation>
    </message>
    <message>
        <source>Показывать серию</source>
        <translation>Show streak</translation>
    </message>
    <message>
        <source> мин</source>
        <translation> min</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Цель на день, минут</source>
        <translation>Daily goal, minutes</translation>
    </message>
    <message>
        <source>&amp;Начало дня:</source>
        <translation>Day st&amp;arts at:</translation>
    </message>
    <message>
        <source>&amp;Цель на день:</source>
        <translation>Daily &amp;goal:</translation>
    </message>
    <message>
        <source>Графики</source>
        <translation>Charts</translation>
    </message>
    <message>
        <source>Минуты медитации в день за последние 30 дней</source>
        <translation>Minutes of meditation a day over the last 30 days</translation>
    </message>
    <message>
        <source>&amp;30 дней</source>
        <translation>&amp;30 days</translation>
    </message>
    <message>
        <source>Год</source>
        <translation>Year</translation>
    </message>
    <message>
        <source>Го&amp;д:</source>
        <translation>Yea&amp;r:</translation>
    </message>
    <message>
        <source>&amp;Год</source>
        <translation>&amp;Year</translation>
    </message>
    <message>
        <source>Заметка к медитации</source>
        <translation>Note on the meditation</translation>
    </message>
    <message>
        <source>За&amp;метка…</source>
        <translation>&amp;Note…</translation>
    </message>
    <message>
        <source>Изменить заметку</source>
        <translation>Edit the note</translation>
    </message>
    <message>
        <source>&amp;Удалить запись…</source>
        <translation>&amp;Delete entry…</translation>
    </message>
    <message>
        <source>&amp;Экспорт в CSV…</source>
        <translation>&amp;Export to CSV…</translation>
    </message>
    <message>
        <source>&amp;Импорт из CSV…</source>
        <translation>&amp;Import from CSV…</translation>
    </message>
    <message>
        <source>&amp;Закрыть</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Удалить запись</source>
        <translation>Delete entry</translation>
    </message>
    <message>
        <source>Экспорт в CSV</source>
        <translation>Export to CSV</translation>
    </message>
    <message>
        <source>Импорт из CSV</source>
        <translation>Import from CSV</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Настройки дневника не сохранены.
%1</source>
        <translation>The journal settings were not saved.
%1</translation>
    </message>
    <message>
        <source>Текущая серия: %1 подряд</source>
        <translation>Current streak: %1 in a row</translation>
    </message>
    <message>
        <source>Самая длинная серия: %1</source>
        <translation>Longest streak: %1</translation>
    </message>
    <message>
        <source>%1 из последних 7 дней</source>
        <translation>%1 of the last 7 days</translation>
    </message>
    <message>
        <source>Заметки нет</source>
        <translation>No note</translation>
    </message>
    <message>
        <source>Заметка: %1</source>
        <translation>Note: %1</translation>
    </message>
    <message>
        <source>Заметка не сохранена.</source>
        <translation>The note was not saved.</translation>
    </message>
    <message>
        <source>Удалить запись о медитации %1 (%2, %3)?</source>
        <translation>Delete the entry for the meditation of %1 (%2, %3)?</translation>
    </message>
    <message>
        <source>Дневник практики.csv</source>
        <translation>Practice journal.csv</translation>
    </message>
    <message>
        <source>Импорт из файла «%1»…</source>
        <translation>Importing “%1”…</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Ход импорта</source>
        <translation>Import progress</translation>
    </message>
    <message>
        <source>Дневник читается, подождите…</source>
        <translation>Reading the journal, please wait…</translation>
    </message>
    <message>
        <source>Чтение дневника</source>
        <translation>Reading the journal</translation>
    </message>
</context>
<context>
    <name>TPracticesDialog</name>
    <message>
        <source>Мои практики</source>
        <translation>My practices</translation>
    </message>
    <message>
        <source>Практики</source>
        <translation>Practices</translation>
    </message>
    <message>
        <source>&amp;Практики:</source>
        <translation>&amp;Practices:</translation>
    </message>
    <message>
        <source>Название практики</source>
        <translation>Practice name</translation>
    </message>
    <message>
        <source>&amp;Название:</source>
        <translation>&amp;Name:</translation>
    </message>
    <message>
        <source>&amp;Сохранить текущие настройки</source>
        <translation>&amp;Save current settings</translation>
    </message>
    <message>
        <source>Н&amp;ачать</source>
        <translation>S&amp;tart</translation>
    </message>
    <message>
        <source>Начать медитацию по этой практике (двойной щелчок)</source>
        <translation>Start a meditation with this practice (double-click)</translation>
    </message>
    <message>
        <source>&amp;Выбрать</source>
        <translation>Se&amp;lect</translation>
    </message>
    <message>
        <source>Показать практику в окне, не начиная</source>
        <translation>Show the practice in the window without starting</translation>
    </message>
    <message>
        <source>П&amp;ереименовать</source>
        <translation>&amp;Rename</translation>
    </message>
    <message>
        <source>Изменить название в списке (F2)</source>
        <translation>Change the name in the list (F2)</translation>
    </message>
    <message>
        <source>&amp;Удалить</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>В&amp;ыше</source>
        <translation>&amp;Up</translation>
    </message>
    <message>
        <source>Н&amp;иже</source>
        <translation>Do&amp;wn</translation>
    </message>
    <message>
        <source>&amp;Закрыть</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Сообщение</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Заменить настройки практики «%1» текущими?</source>
        <translation>Replace the settings of the practice “%1” with the current ones?</translation>
    </message>
    <message>
        <source>Выберите практику в списке.</source>
        <translation>Choose a practice in the list.</translation>
    </message>
    <message>
        <source>Выберите практику, которую нужно начать.</source>
        <translation>Choose the practice to start.</translation>
    </message>
    <message>
        <source>Выберите практику, которую нужно переименовать.</source>
        <translation>Choose the practice to rename.</translation>
    </message>
    <message>
        <source>Выберите практику, которую нужно удалить.</source>
        <translation>Choose the practice to delete.</translation>
    </message>
    <message>
        <source>Удалить практику «%1»?</source>
        <translation>Delete the practice “%1”?</translation>
    </message>
</context>
<context>
    <name>TProgressRow</name>
    <message>
        <source>Что звучит сейчас</source>
        <translation>What is playing now</translation>
    </message>
    <message>
        <source>Ход медитации</source>
        <translation>Meditation progress</translation>
    </message>
    <message>
        <source>Пройдено</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>Утро…</source>
        <translation>Morning…</translation>
    </message>
    <message>
        <source>Настройки сохранены.</source>
        <translation>Settings saved.</translation>
    </message>
</context>
<context>
    <name>TRemindersDialog</name>
    <message>
        <source>Понедельник</source>
        <translation>Monday</translation>
    </message>
    <message>
        <source>Вторник</source>
        <translation>Tuesday</translation>
    </message>
    <message>
        <source>Среда</source>
        <translation>Wednesday</translation>
    </message>
    <message>
        <source>Четверг</source>
        <translation>Thursday</translation>
    </message>
    <message>
        <source>Пятница</source>
        <translation>Friday</translation>
    </message>
    <message>
        <source>Суббота</source>
        <translation>Saturday</translation>
    </message>
    <message>
        <source>Воскресенье</source>
        <translation>Sunday</translation>
    </message>
    <message>
        <source>П&amp;н</source>
        <translation>&amp;Mon</translation>
    </message>
    <message>
        <source>&amp;Вт</source>
        <translation>T&amp;ue</translation>
    </message>
    <message>
        <source>С&amp;р</source>
        <translation>&amp;Wed</translation>
    </message>
    <message>
        <source>&amp;Чт</source>
        <translation>T&amp;hu</translation>
    </message>
    <message>
        <source>П&amp;т</source>
        <translation>&amp;Fri</translation>
    </message>
    <message>
        <source>С&amp;б</source>
        <translation>&amp;Sat</translation>
    </message>
    <message>
        <source>Вс</source>
        <translation>Sun</translation>
    </message>
    <message>
        <source>Напоминания</source>
        <translation>Reminders</translation>
    </message>
    <message>
        <source>&amp;Напоминания:</source>
        <translation>&amp;Reminders:</translation>
    </message>
    <message>
        <source>Время</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>В&amp;ремя:</source>
        <translation>T&amp;ime:</translation>
    </message>
    <message>
        <source>Практика</source>
        <translation>Practice</translation>
    </message>
    <message>
        <source>&amp;Практика:</source>
        <translation>&amp;Practice:</translation>
    </message>
    <message>
        <source>&amp;Добавить</source>
        <translation>&amp;Add</translation>
    </message>
    <message>
        <source>&amp;Изменить</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>&amp;Удалить</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>&amp;Закрыть</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Сообщение</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Дни:</source>
        <translation>Days:</translation>
    </message>
    <message>
        <source>Выберите напоминание, которое нужно изменить.</source>
        <translation>Choose the reminder to edit.</translation>
    </message>
    <message>
        <source>Выберите напоминание, которое нужно удалить.</source>
        <translation>Choose the reminder to delete.</translation>
    </message>
    <message>
        <source>Текущие настройки</source>
        <translation>Current settings</translation>
    </message>
</context>
<context>
    <name>Techniques</name>
    <message>
        <source>Просто тишина</source>
        <translation>Just silence</translation>
    </message>
    <message>
        <source>Медитация с напоминаниями о наблюдении за мыслями</source>
        <translation>Meditation with reminders to watch your thoughts</translation>
    </message>
    <message>
        <source>Медитация с напоминаниями о наблюдении за дыханием</source>
        <translation>Meditation with reminders to watch your breath</translation>
    </message>
    <message>
        <source>Медитация с периодами концентрации</source>
        <translation>Meditation with periods of concentration</translation>
    </message>
    <message>
        <source>Медитация с напоминаниями о каждом вдохе и выдохе</source>
        <translation>Meditation with a reminder at each in-breath and out-breath</translation>
    </message>
    <message>
        <source>Медитация с нарастающим счётом дыхания</source>
        <translation>Meditation counting breaths upwards</translation>
    </message>
    <message>
        <source>Медитация со счётом дыхания сверху вниз</source>
        <translation>Meditation counting breaths downwards</translation>
    </message>
    <message>
        <source>Перечисление частей тела</source>
        <translation>Body scan</translation>
    </message>
    <message>
        <source>&quot;Перемешанное&quot; перечисление частей тела</source>
        <translation>Shuffled body scan</translation>
    </message>
    <message>
        <source>Мужской (Острель)</source>
        <translation>Male (Ostrel)</translation>
    </message>
    <message>
        <source>Женский (Марвейн)</source>
        <translation>Female (Marvane)</translation>
    </message>
</context>
<context>
    <name>ViewOptions</name>
    <message>
        <source>Файл настроек повреждён: его длина %1 байт вместо %2.</source>
        <translation>The settings file is damaged: it is %1 bytes long instead of %2.</translation>
    </message>
    <message>
        <source>Неверная версия файла настроек: %1</source>
        <translation>Wrong version of the settings file: %1</translation>
    </message>
</context>
<context>
    <name>VoiceLibrary</name>
    <message>
        <source>В этих папках нет записей голоса (файлов MP3):
</source>
        <translation>These folders hold no voice recordings (MP3 files):
</translation>
    </message>
    <message>
        <source>
…и ещё %1.</source>
        <translation>
…and %1 more.</translation>
    </message>
    <message>
        <source>
Медитация, которой нужны эти фразы, остановится с сообщением &quot;Звуковой файл не найден.&quot;</source>
        <translation>
A meditation that needs these phrases will stop with the message &quot;Sound file not found.&quot;</translation>
    </message>
    <message>
        <source>Записей голоса на языке программы нет: инструкторы говорят по-русски.</source>
        <translation>There are no voice recordings in English, so the instructors speak Russian.</translation>
    </message>
    <message>
        <source>Не все фразы записаны на языке программы: недостающие прозвучат по-русски.</source>
        <translation>Some phrases have no English recording and will be spoken in Russian.</translation>
    </message>
</context>
<context>
    <name>WebVtt</name>
    <message>
        <source>это не файл WebVTT: в первой строке нет &quot;WEBVTT&quot;</source>
        <translation>not a WebVTT file: the first line is not &quot;WEBVTT&quot;</translation>
    </message>
</context>
<context>
    <name>Weekdays</name>
    <message>
        <source>пн</source>
        <translation>Mon</translation>
    </message>
    <message>
        <source>вт</source>
        <translation>Tue</translation>
    </message>
    <message>
        <source>ср</source>
        <translation>Wed</translation>
    </message>
    <message>
        <source>чт</source>
        <translation>Thu</translation>
    </message>
    <message>
        <source>пт</source>
        <translation>Fri</translation>
    </message>
    <message>
        <source>сб</source>
        <translation>Sat</translation>
    </message>
    <message>
        <source>вс</source>
        <translation>Sun</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Справка: nesvara --help</source>
        <translation>Help: nesvara --help</translation>
    </message>
</context>
</TS>
