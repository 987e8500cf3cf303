; 14-bit core: copies a greeting from data EEPROM to PORTB. ID words at 0x2000,
; configuration word at 0x2007, EEPROM data at 0x2100 (one byte per word in the file).
        processor 16f628a
        include <p16f628a.inc>
        __config _CP_OFF & _WDT_OFF & _INTOSC_OSC_NOCLKOUT & _LVP_OFF & _MCLRE_OFF
        __idlocs 0x5A3C

        org     0
start   bsf     STATUS, RP0
        clrf    TRISB
        clrf    EEADR
next    bsf     EECON1, RD
        movf    EEDATA, w
        bcf     STATUS, RP0
        movwf   PORTB
        bsf     STATUS, RP0
        incf    EEADR, f
        goto    next

        org     0x2100
        de      "Hello, PIC!", 0x00, 0xFF, 0x7E
        end
