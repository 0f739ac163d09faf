#include "core/SystemErrorText.h"

#include <cerrno>
#include <cstring>

std::string SystemErrorText(int errorNumber) {
  switch (errorNumber) {
    case ENOENT: return "Немає такого файлу або каталогу";
    case EACCES: return "Доступ заборонено";
    case EPERM: return "Операцію не дозволено";
    case EEXIST: return "Файл уже існує";
    case ENOTDIR: return "Це не каталог";
    case EISDIR: return "Це каталог";
    case ENOSPC: return "На диску не залишилося місця";
    case EDQUOT: return "Вичерпано дискову квоту";
    case EROFS: return "Файлова система лише для читання";
    case EIO: return "Помилка введення-виведення";
    case EMFILE:
    case ENFILE: return "Відкрито забагато файлів";
    case ENAMETOOLONG: return "Задовга назва файлу";
    case EBUSY: return "Пристрій або ресурс зайнятий";
    case ENOMEM: return "Бракує пам'яті";
    case EPIPE: return "Канал закрито з боку читача";
    case EFBIG: return "Файл завеликий";
    default: return std::strerror(errorNumber);
  }
}
