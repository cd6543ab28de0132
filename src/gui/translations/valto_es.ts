<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>valto::ErrorText</name>
    <message>
        <source>%1: no such file</source>
        <translation>%1: no existe el archivo</translation>
    </message>
    <message>
        <source>%1: cannot be read: %2</source>
        <translation>%1: no se puede leer: %2</translation>
    </message>
    <message>
        <source>%1: is %2, not %3</source>
        <translation>%1: es %2, no %3</translation>
    </message>
    <message>
        <source>%1: not a bitmap file</source>
        <translation>%1: no es un archivo de mapa de bits</translation>
    </message>
    <message>
        <source>%1: truncated bitmap header</source>
        <translation>%1: cabecera de mapa de bits incompleta</translation>
    </message>
    <message>
        <source>%1: unknown bitmap header of %2 bytes</source>
        <translation>%1: cabecera de mapa de bits desconocida, de %2 bytes</translation>
    </message>
    <message>
        <source>%1: bitmap with more than one plane</source>
        <translation>%1: mapa de bits con más de un plano</translation>
    </message>
    <message>
        <source>%1: bitmap of %2 x %3 pixels</source>
        <translation>%1: mapa de bits de %2 x %3 píxeles</translation>
    </message>
    <message>
        <source>%1: picture too large, %2 x %3 pixels (at most %4)</source>
        <translation>%1: imagen demasiado grande, %2 x %3 píxeles (a lo sumo %4)</translation>
    </message>
    <message>
        <source>%1: unsupported bitmap depth of %2 bits</source>
        <translation>%1: profundidad de mapa de bits no admitida, de %2 bits</translation>
    </message>
    <message>
        <source>%1: run-length encoding of 8 bits in a %2-bit bitmap</source>
        <translation>%1: compresión por series de 8 bits en un mapa de bits de %2 bits</translation>
    </message>
    <message>
        <source>%1: run-length encoding of 4 bits in a %2-bit bitmap</source>
        <translation>%1: compresión por series de 4 bits en un mapa de bits de %2 bits</translation>
    </message>
    <message>
        <source>%1: bit-field masks in a %2-bit bitmap</source>
        <translation>%1: máscaras de campos de bits en un mapa de bits de %2 bits</translation>
    </message>
    <message>
        <source>%1: unsupported bitmap compression %2</source>
        <translation>%1: compresión de mapa de bits no admitida (%2)</translation>
    </message>
    <message>
        <source>%1: run-length encoded bitmap stored top-down</source>
        <translation>%1: mapa de bits comprimido por series guardado de arriba abajo</translation>
    </message>
    <message>
        <source>%1: truncated bitmap palette</source>
        <translation>%1: paleta de mapa de bits incompleta</translation>
    </message>
    <message>
        <source>%1: truncated bitmap, %2 of %3 rows</source>
        <translation>%1: mapa de bits incompleto, %2 de %3 filas</translation>
    </message>
    <message>
        <source>%1: not enough memory for a picture of %2 x %3 pixels</source>
        <translation>%1: no hay memoria suficiente para una imagen de %2 x %3 píxeles</translation>
    </message>
    <message>
        <source>%1: cannot be written: %2</source>
        <translation>%1: no se puede escribir: %2</translation>
    </message>
    <message>
        <source>%1: cannot be written, the disk may be full</source>
        <translation>%1: no se puede escribir, puede que el disco esté lleno</translation>
    </message>
    <message>
        <source>cannot save a picture that has no file name</source>
        <translation>no se puede guardar una imagen que no tiene nombre de archivo</translation>
    </message>
    <message>
        <source>cannot save a structuring element that has no file name</source>
        <translation>no se puede guardar un elemento estructura que no tiene nombre de archivo</translation>
    </message>
    <message>
        <source>%1: empty file, not a structuring element</source>
        <translation>%1: archivo vacío, no es un elemento estructura</translation>
    </message>
    <message>
        <source>%1: truncated header, %2 of 4 bytes</source>
        <translation>%1: cabecera incompleta, %2 de 4 bytes</translation>
    </message>
    <message>
        <source>%1: width %2 is outside 1..30</source>
        <translation>%1: el ancho %2 está fuera de 1..30</translation>
    </message>
    <message>
        <source>%1: height %2 is outside 1..30</source>
        <translation>%1: el alto %2 está fuera de 1..30</translation>
    </message>
    <message>
        <source>%1: origin (%2, %3) is outside the %4 x %5 element</source>
        <translation>%1: el origen (%2, %3) está fuera del elemento de %4 x %5</translation>
    </message>
    <message>
        <source>%1: truncated, %2 of the %3 bytes of a %4 x %5 element</source>
        <translation>%1: incompleto, %2 de los %3 bytes de un elemento de %4 x %5</translation>
    </message>
    <message>
        <source>%1: %2 bytes, but a %3 x %4 element takes %5</source>
        <translation>%1: %2 bytes, pero un elemento de %3 x %4 ocupa %5</translation>
    </message>
    <message>
        <source>picture of %1 x %2 pixels: too large to label</source>
        <translation>imagen de %1 x %2 píxeles: demasiado grande para etiquetarla</translation>
    </message>
    <message>
        <source>picture of %1 x %2 pixels: too large to trace</source>
        <translation>imagen de %1 x %2 píxeles: demasiado grande para seguir sus contornos</translation>
    </message>
    <message>
        <source>%1: a folder, not a database file</source>
        <translation>%1: es una carpeta, no un archivo de base de datos</translation>
    </message>
    <message>
        <source>%1: a link to nothing</source>
        <translation>%1: un enlace que no lleva a ningún archivo</translation>
    </message>
    <message>
        <source>%1: the name is not UTF-8, which the database driver cannot open</source>
        <translation>%1: el nombre no está en UTF-8, y el controlador de la base de datos no puede abrirlo</translation>
    </message>
    <message>
        <source>%1: cannot create the database: %2</source>
        <translation>%1: no se puede crear la base de datos: %2</translation>
    </message>
    <message>
        <source>%1: cannot open the database: %2</source>
        <translation>%1: no se puede abrir la base de datos: %2</translation>
    </message>
    <message>
        <source>%1: not a patient database (it holds the %2 &quot;%3&quot;, which VALTO does not make)</source>
        <translation>%1: no es una base de datos de pacientes (contiene %2 &quot;%3&quot;, que VALTO no crea)</translation>
    </message>
    <message>
        <source>%1: not a patient database (%2)</source>
        <translation>%1: no es una base de datos de pacientes (%2)</translation>
    </message>
    <message>
        <source>%1: cannot read the table General1: %2</source>
        <translation>%1: no se puede leer la tabla General1: %2</translation>
    </message>
    <message>
        <source>%1: the search failed: %2</source>
        <translation>%1: la búsqueda falló: %2</translation>
    </message>
    <message>
        <source>%1: a record with the ID &quot;%2&quot; is already in the table; nothing was added</source>
        <translation>%1: ya hay en la tabla un registro con el ID &quot;%2&quot;; no se añadió nada</translation>
    </message>
    <message>
        <source>%1: cannot create the data folder</source>
        <translation>%1: no se puede crear la carpeta de datos</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>error desconocido</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>una carpeta</translation>
    </message>
    <message>
        <source>a named pipe</source>
        <translation>una tubería con nombre</translation>
    </message>
    <message>
        <source>a device</source>
        <translation>un dispositivo</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>un socket</translation>
    </message>
    <message>
        <source>a special file</source>
        <translation>un archivo especial</translation>
    </message>
    <message>
        <source>a bitmap file</source>
        <translation>un archivo de mapa de bits</translation>
    </message>
    <message>
        <source>a structuring element file</source>
        <translation>un archivo de elemento estructura</translation>
    </message>
    <message>
        <source>a file a picture can replace</source>
        <translation>un archivo que una imagen pueda reemplazar</translation>
    </message>
    <message>
        <source>the file is read-only</source>
        <translation>el archivo es de solo lectura</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Permiso denegado</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>No existe el archivo o el directorio</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>No es un directorio</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>Es un directorio</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>Sistema de archivos de solo lectura</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>No queda espacio en el dispositivo</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>Se ha excedido la cuota de disco</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>Demasiados niveles de enlaces simbólicos</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>Nombre de archivo demasiado largo</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>Error de entrada/salida</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>El archivo ya existe</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>Operación no permitida</translation>
    </message>
    <message>
        <source>%1: cannot start a transaction: %2</source>
        <translation>%1: no se puede empezar una transacción: %2</translation>
    </message>
    <message>
        <source>%1: cannot commit: %2</source>
        <translation>%1: no se puede confirmar la transacción: %2</translation>
    </message>
    <message>
        <source>%1: the record &quot;%2&quot; cannot be added: %3</source>
        <translation>%1: el registro &quot;%2&quot; no se puede añadir: %3</translation>
    </message>
    <message>
        <source>%1: the record &quot;%2&quot; cannot be deleted: %3</source>
        <translation>%1: el registro &quot;%2&quot; no se puede borrar: %3</translation>
    </message>
    <message>
        <source>%1: the database is damaged: the record &quot;%2&quot; holds %3 in its field %4, not 0 or 1</source>
        <translation>%1: la base de datos está dañada: el registro &quot;%2&quot; tiene %3 en su campo %4, no 0 ni 1</translation>
    </message>
    <message>
        <source>%1: the database is damaged: the record &quot;%2&quot; holds %3 in its field %4, beyond 32 bits</source>
        <translation>%1: la base de datos está dañada: el registro &quot;%2&quot; tiene %3 en su campo %4, más allá de 32 bits</translation>
    </message>
    <message>
        <source>%1: the database is damaged: the record &quot;%2&quot; holds %3 in its field %4</source>
        <translation>%1: la base de datos está dañada: el registro &quot;%2&quot; tiene %3 en su campo %4</translation>
    </message>
    <message>
        <source>%1: the database is damaged: %2</source>
        <translation>%1: la base de datos está dañada: %2</translation>
    </message>
    <message>
        <source>%1: cannot create the table Analyses: %2</source>
        <translation>%1: no se puede crear la tabla Analyses: %2</translation>
    </message>
    <message>
        <source>%1: cannot read the table Analyses: %2</source>
        <translation>%1: no se puede leer la tabla Analyses: %2</translation>
    </message>
    <message>
        <source>%1: the analysis of &quot;%2&quot; cannot be added: %3</source>
        <translation>%1: el análisis de &quot;%2&quot; no se puede guardar: %3</translation>
    </message>
    <message>
        <source>%1: the review of &quot;%2&quot; cannot be kept: %3</source>
        <translation>%1: la revisión de &quot;%2&quot; no se puede guardar: %3</translation>
    </message>
    <message>
        <source>%1: Qt&apos;s PostgreSQL driver is not available (package libqt6sql6-psql)</source>
        <translation>%1: falta el controlador PostgreSQL de Qt (paquete libqt6sql6-psql)</translation>
    </message>
    <message>
        <source>%1: a record needs an ID; nothing was added</source>
        <translation>%1: un registro necesita un ID; no se añadió nada</translation>
    </message>
    <message>
        <source>%1: not a field of the table General1</source>
        <translation>%1: no es un campo de la tabla General1</translation>
    </message>
    <message>
        <source>%1: a value of the wrong kind for this field</source>
        <translation>%1: un valor de un tipo que no corresponde a este campo</translation>
    </message>
    <message>
        <source>magnification %1 is not a microscope magnification: the analysis scales cell areas by it, so it must be 1 or more (an object window has none; open the image with its scale)</source>
        <translation>la ampliación %1 no es una ampliación de microscopio: el análisis escala con ella las áreas de las células, así que debe ser 1 o más (una ventana de objetos no tiene ninguna; abra la imagen con su escala)</translation>
    </message>
    <message>
        <source>it has no table General1</source>
        <translation>no tiene la tabla General1</translation>
    </message>
    <message>
        <source>%1: truncated PNG file, no IEND chunk</source>
        <translation>%1: archivo PNG incompleto, le falta el bloque IEND</translation>
    </message>
    <message>
        <source>%1: truncated PNG file, in a chunk header</source>
        <translation>%1: archivo PNG incompleto, cortado en la cabecera de un bloque</translation>
    </message>
    <message>
        <source>%1: broken PNG file, a chunk type that is not four letters</source>
        <translation>%1: archivo PNG dañado, un tipo de bloque que no son cuatro letras</translation>
    </message>
    <message>
        <source>%1: broken PNG file, chunk %2 of %3 bytes</source>
        <translation>%1: archivo PNG dañado, bloque %2 de %3 bytes</translation>
    </message>
    <message>
        <source>%1: truncated PNG file, chunk %2 ends after the file</source>
        <translation>%1: archivo PNG incompleto, el bloque %2 termina después del final del archivo</translation>
    </message>
    <message>
        <source>%1: broken PNG file, bad checksum in chunk %2</source>
        <translation>%1: archivo PNG dañado, suma de control errónea en el bloque %2</translation>
    </message>
    <message>
        <source>%1: truncated JPEG file, no end-of-image marker</source>
        <translation>%1: archivo JPEG incompleto, le falta la marca de fin de imagen</translation>
    </message>
    <message>
        <source>%1: broken JPEG file, no marker at byte %2</source>
        <translation>%1: archivo JPEG dañado, no hay marca en el byte %2</translation>
    </message>
    <message>
        <source>%1: broken JPEG file, a misplaced marker at byte %2</source>
        <translation>%1: archivo JPEG dañado, una marca fuera de lugar en el byte %2</translation>
    </message>
    <message>
        <source>%1: broken JPEG file, a segment of %2 bytes</source>
        <translation>%1: archivo JPEG dañado, un segmento de %2 bytes</translation>
    </message>
    <message>
        <source>%1: truncated TIFF file, in its header</source>
        <translation>%1: archivo TIFF incompleto, cortado en su cabecera</translation>
    </message>
    <message>
        <source>%1: truncated TIFF file, its first directory lies after the file</source>
        <translation>%1: archivo TIFF incompleto, su primer directorio está después del final del archivo</translation>
    </message>
    <message>
        <source>%1: truncated TIFF file, its first directory ends after the file</source>
        <translation>%1: archivo TIFF incompleto, su primer directorio termina después del final del archivo</translation>
    </message>
    <message>
        <source>%1: truncated TIFF file, the values of tag %2 lie after the file</source>
        <translation>%1: archivo TIFF incompleto, los valores de la etiqueta %2 están después del final del archivo</translation>
    </message>
    <message>
        <source>%1: truncated TIFF file, strip %2 of %3 ends after the file</source>
        <translation>%1: archivo TIFF incompleto, la franja %2 de %3 termina después del final del archivo</translation>
    </message>
    <message>
        <source>%1: the %2 reader is not installed</source>
        <translation>%1: no está instalado el lector de %2</translation>
    </message>
    <message>
        <source>%1: empty %2 file</source>
        <translation>%1: archivo %2 vacío</translation>
    </message>
    <message>
        <source>%1: not a %2 file</source>
        <translation>%1: no es un archivo %2</translation>
    </message>
    <message>
        <source>%1: broken %2</source>
        <translation>%1: %2 dañado</translation>
    </message>
    <message>
        <source>structuring element: width %1 is outside 1..30</source>
        <translation>elemento estructura: el ancho %1 está fuera de 1..30</translation>
    </message>
    <message>
        <source>structuring element: height %1 is outside 1..30</source>
        <translation>elemento estructura: la altura %1 está fuera de 1..30</translation>
    </message>
    <message>
        <source>structuring element: origin (%1, %2) is outside the %3 x %4 element</source>
        <translation>elemento estructura: el origen (%1, %2) está fuera del elemento de %3 x %4</translation>
    </message>
    <message>
        <source>a record with the ID &quot;%1&quot; is already in the table; nothing was added</source>
        <translation>Ya hay un registro con el ID &quot;%1&quot;; no se añadió nada</translation>
    </message>
    <message>
        <source>%1: %2: a text of %3 characters, the field holds %4; nothing was added</source>
        <translation>%1: %2: un texto de %3 caracteres, el campo admite %4; no se añadió nada</translation>
    </message>
    <message>
        <source>%1: Qt&apos;s SQLite driver is not available (%2)</source>
        <translation>%1: el controlador SQLite de Qt no está disponible (%2)</translation>
    </message>
    <message>
        <source>%1: the write-ahead log cannot be used here (journal mode %2)</source>
        <translation>%1: aquí no se puede usar el registro de escritura anticipada (modo de diario %2)</translation>
    </message>
    <message>
        <source>%1: cannot prepare the statements: %2</source>
        <translation>%1: no se pueden preparar las consultas: %2</translation>
    </message>
    <message>
        <source>%1: cannot read the database: %2</source>
        <translation>%1: no se puede leer la base de datos: %2</translation>
    </message>
    <message>
        <source>%1: cannot turn on the write-ahead log: %2</source>
        <translation>%1: no se puede activar el registro de escritura anticipada: %2</translation>
    </message>
    <message>
        <source>%1: cannot turn on full synchronisation: %2</source>
        <translation>%1: no se puede activar la sincronización completa: %2</translation>
    </message>
    <message>
        <source>%1: cannot create the table General1: %2</source>
        <translation>%1: no se puede crear la tabla General1: %2</translation>
    </message>
    <message>
        <source>not an SQLite database file</source>
        <translation>no es un archivo de base de datos SQLite</translation>
    </message>
    <message>
        <source>a PNG file</source>
        <translation>un archivo PNG</translation>
    </message>
    <message>
        <source>a JPEG file</source>
        <translation>un archivo JPEG</translation>
    </message>
    <message>
        <source>a TIFF file</source>
        <translation>un archivo TIFF</translation>
    </message>
    <message>
        <source>PNG file</source>
        <translation>archivo PNG</translation>
    </message>
    <message>
        <source>JPEG file</source>
        <translation>archivo JPEG</translation>
    </message>
    <message>
        <source>TIFF file</source>
        <translation>archivo TIFF</translation>
    </message>
    <message>
        <source>database disk image is malformed</source>
        <translation>la imagen de disco de la base de datos está mal formada</translation>
    </message>
    <message>
        <source>a record without an ID</source>
        <translation>un registro sin ID</translation>
    </message>
    <message>
        <source>a text</source>
        <translation>un texto</translation>
    </message>
    <message>
        <source>a fraction</source>
        <translation>una fracción</translation>
    </message>
    <message>
        <source>bytes</source>
        <translation>datos binarios</translation>
    </message>
    <message>
        <source>a number</source>
        <translation>un número</translation>
    </message>
    <message>
        <source>a database file</source>
        <translation>un archivo de base de datos</translation>
    </message>
    <message>
        <source>table</source>
        <translation>la tabla</translation>
    </message>
    <message>
        <source>view</source>
        <translation>la vista</translation>
    </message>
    <message>
        <source>trigger</source>
        <translation>el disparador</translation>
    </message>
    <message>
        <source>index</source>
        <translation>el índice</translation>
    </message>
</context>
</TS>
