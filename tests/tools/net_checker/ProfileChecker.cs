// The save file's records as a C# build of the game declares them, saved and loaded through the .NET
// runtime's own BinaryFormatter: the tests hold our reader and writer against it. Built by the tool
// tests with Mono's compiler into Assembly-CSharp.exe, so that type and library names are the game's.
//
//   mono Assembly-CSharp.exe read FILE.ovr [--key PHRASE]
//       prints the profile in FILE.ovr as JSON, in the form circuito-save dump prints
//   mono Assembly-CSharp.exe fromjson IN.json OUT.ovr [OUT.nrbf] [--intern] [--key PHRASE]
//       builds the profile from that JSON and saves it; --intern makes equal texts one string object
//
// A failure prints "error: ..." on stderr and exits 1.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
using System.Security.Cryptography;
using System.Text;

public class cls_LogicaNegocio {
    public enum enum_ResolucionPantalla { _800x480 = 0, _1024x600 = 1, _1280x720 = 2 }
    public enum enum_TipoControl { ACELEROMETRO = 0, JOYSTICK = 1, GAMEPAD = 2, FLECHAS = 3 }
    public enum enum_Idioma { INGLES = 0, ESPAÑOL = 1 }
    public enum enum_TipoVelocidad { KPH = 0, MPH = 1 }
}

public class cls_Persistencia {
    public enum enum_Cmd_DataModel { cls_Jugador_InfoUsuario = 0 }
}

public class cls_GeneralDataModel {
    public enum enum_TipoClaseVehiculo { A2 = 425, A1 = 400, B2 = 325, B1 = 300, C2 = 225, C1 = 200, D2 = 125, D1 = 100 }
    public enum enum_Tipo_ParticipacionCarreras { NO_PARTICIPADO = 0, SI_PARTICIPADO_NO_WIN = 1, SI_PARTICIPADO_SI_WIN = 2 }

    [Serializable]
    public class cls_Jugador_InfoUsuario {
        public string prd_id { get; set; }
        public string prd_email { get; set; }
        public string prd_nombre { get; set; }
        public int prd_bolivares { get; set; }
        public int prd_experiencia { get; set; }
        public List<string> prd_UltimasExperienciasPagadas { get; set; }
        public int prd_nivel_actual { get; set; }
        public string prd_CodCarroSeleccionado { get; set; }
        public List<string> prd_BodyKit_Comprados { get; set; }
        public List<cls_Jugador_VehiculosObtenidos> prd_VehiculosObtenidos { get; set; }
        public List<cls_Jugador_EventosJugados> prd_EventosJugados { get; set; }
        public List<cls_Jugador_UpgradesCustomizes_Comprados> prd_UpgCusComprados { get; set; }
        public cls_LogicaNegocio.enum_ResolucionPantalla prd_SetResolution { get; set; }
        public float prd_Volumen { get; set; }
        public cls_LogicaNegocio.enum_TipoControl prd_TipoControl { get; set; }
        public cls_LogicaNegocio.enum_Idioma prd_Idioma { get; set; }
        public cls_LogicaNegocio.enum_TipoVelocidad prd_Velocimetro { get; set; }
        public short prd_Sombras_CarRbt_Activadas { get; set; }
        public int prd_CarrerasJugadas { get; set; }
        public string prd_CalificoApp { get; set; }
        public string prd_UltimaFechaPremioEntregado { get; set; }
        public string prd_AvisarNuevasCaracteristicas { get; set; }
    }

    [Serializable]
    public class cls_Jugador_VehiculosObtenidos {
        public string prd_id { get; set; }
        public string prd_cod_carro { get; set; }
        public enum_TipoClaseVehiculo prd_TipoClaseVehiculo { get; set; }
        public float prd_estado_mantenimiento { get; set; }
        public string prd_conf_potencia { get; set; }
        public string prd_conf_aceleracion { get; set; }
        public string prd_cod_color_actual { get; set; }
        public string prd_cod_rin_actual { get; set; }
        public List<string> prd_rines_comprados { get; set; }
        public enum_Tipo_ParticipacionCarreras prd_ParticipacionCarreras { get; set; }
    }

    [Serializable]
    public class cls_Jugador_EventosJugados {
        public string prd_id { get; set; }
        public string prd_cod_temporada { get; set; }
        public string prd_cod_evento { get; set; }
        public int prd_posicion { get; set; }
        public string prd_mejor_vuelta { get; set; }
        public string prd_mejor_tiempo { get; set; }
        public int prd_mayor_valor_tiempo_numerico { get; set; }
        public bool prd_EventoSuperado { get; set; }
    }

    [Serializable]
    public class cls_Jugador_UpgradesCustomizes_Comprados {
        public string prd_cod_carro { get; set; }
        public string prd_cod_Tipo_UpgradeCustomize { get; set; }
        public string prd_cod_Productos_UpgradeCustomize { get; set; }
        public string prd_valor_upgrade { get; set; }
    }
}

// A small JSON reader: objects become dictionaries, arrays lists, numbers stay as their text.
class JsonReader {
    readonly string s;
    int i;
    JsonReader(string text) { s = text; }

    public static object Parse(string text) {
        var r = new JsonReader(text);
        object v = r.Value();
        r.Space();
        if (r.i != r.s.Length) throw new FormatException("text after the JSON value");
        return v;
    }

    void Space() { while (i < s.Length && char.IsWhiteSpace(s[i])) i++; }

    object Value() {
        Space();
        if (i >= s.Length) throw new FormatException("JSON ends early");
        char c = s[i];
        if (c == '{') {
            i++;
            var o = new Dictionary<string, object>();
            Space();
            if (s[i] == '}') { i++; return o; }
            for (;;) {
                Space();
                string k = Text();
                Space();
                Expect(':');
                o[k] = Value();
                Space();
                if (s[i] == ',') { i++; continue; }
                Expect('}');
                return o;
            }
        }
        if (c == '[') {
            i++;
            var l = new List<object>();
            Space();
            if (s[i] == ']') { i++; return l; }
            for (;;) {
                l.Add(Value());
                Space();
                if (s[i] == ',') { i++; continue; }
                Expect(']');
                return l;
            }
        }
        if (c == '"') return Text();
        if (s.Substring(i).StartsWith("null")) { i += 4; return null; }
        if (s.Substring(i).StartsWith("true")) { i += 4; return true; }
        if (s.Substring(i).StartsWith("false")) { i += 5; return false; }
        int start = i;
        while (i < s.Length && "+-0123456789.eE".IndexOf(s[i]) >= 0) i++;
        if (start == i) throw new FormatException("unexpected character " + c);
        return new Number { text = s.Substring(start, i - start) };
    }

    void Expect(char c) {
        if (i >= s.Length || s[i] != c) throw new FormatException("'" + c + "' expected at " + i);
        i++;
    }

    string Text() {
        Expect('"');
        var b = new StringBuilder();
        while (s[i] != '"') {
            char c = s[i++];
            if (c != '\\') { b.Append(c); continue; }
            char e = s[i++];
            switch (e) {
                case 'n': b.Append('\n'); break;
                case 'r': b.Append('\r'); break;
                case 't': b.Append('\t'); break;
                case 'b': b.Append('\b'); break;
                case 'f': b.Append('\f'); break;
                case 'u': b.Append((char)Convert.ToInt32(s.Substring(i, 4), 16)); i += 4; break;
                default: b.Append(e); break;
            }
        }
        i++;
        return b.ToString();
    }
}

class Number { public string text; }

class ProfileChecker {
    const string DefaultKey =
        "~~++#PINARES-ARBOLEDA-SOLANOS-SANTA_ROSALIND-TIERRALTA-PEDREGALITOS-ROJIZO#1963#K7Z4#58#36#Q2X#++~~";

    static TripleDES Cipher(string phrase) {
        var des = new TripleDESCryptoServiceProvider();
        des.Key = MD5.Create().ComputeHash(Encoding.UTF8.GetBytes(phrase));
        des.Mode = CipherMode.ECB;
        des.Padding = PaddingMode.PKCS7;
        return des;
    }

    // ---------------------------------------------------------------- printing

    static string Quote(string v) {
        if (v == null) return "null";
        var b = new StringBuilder("\"");
        foreach (char c in v) {
            switch (c) {
                case '"': b.Append("\\\""); break;
                case '\\': b.Append("\\\\"); break;
                case '\n': b.Append("\\n"); break;
                case '\r': b.Append("\\r"); break;
                case '\t': b.Append("\\t"); break;
                default:
                    if (c < 0x20) b.Append("\\u00").Append(((int)c).ToString("x2"));
                    else b.Append(c);
                    break;
            }
        }
        return b.Append('"').ToString();
    }

    static string Float(float f) { return f.ToString("R", CultureInfo.InvariantCulture); }

    static string Texts(List<string> l) {
        if (l == null) return "null";
        var parts = new List<string>();
        foreach (var s in l) parts.Add(Quote(s));
        return "[" + string.Join(", ", parts) + "]";
    }

    static string Records<T>(List<T> l, Func<T, List<string>> fields) {
        if (l == null) return "null";
        if (l.Count == 0) return "[]";
        var items = new List<string>();
        foreach (var r in l) items.Add("    {\n" + string.Join(",\n", fields(r).ConvertAll(f => "      " + f)) + "\n    }");
        return "[\n" + string.Join(",\n", items) + "\n  ]";
    }

    static string F(string k, string v) { return "\"" + k + "\": " + v; }

    static string Print(cls_GeneralDataModel.cls_Jugador_InfoUsuario p) {
        if (p == null) return "null\n";
        var f = new List<string> {
            F("prd_id", Quote(p.prd_id)), F("prd_email", Quote(p.prd_email)), F("prd_nombre", Quote(p.prd_nombre)),
            F("prd_bolivares", p.prd_bolivares.ToString(CultureInfo.InvariantCulture)),
            F("prd_experiencia", p.prd_experiencia.ToString(CultureInfo.InvariantCulture)),
            F("prd_UltimasExperienciasPagadas", Texts(p.prd_UltimasExperienciasPagadas)),
            F("prd_nivel_actual", p.prd_nivel_actual.ToString(CultureInfo.InvariantCulture)),
            F("prd_CodCarroSeleccionado", Quote(p.prd_CodCarroSeleccionado)),
            F("prd_BodyKit_Comprados", Texts(p.prd_BodyKit_Comprados)),
            F("prd_VehiculosObtenidos", Records(p.prd_VehiculosObtenidos, v => new List<string> {
                F("prd_id", Quote(v.prd_id)), F("prd_cod_carro", Quote(v.prd_cod_carro)),
                F("prd_TipoClaseVehiculo", ((int)v.prd_TipoClaseVehiculo).ToString(CultureInfo.InvariantCulture)),
                F("prd_estado_mantenimiento", Float(v.prd_estado_mantenimiento)),
                F("prd_conf_potencia", Quote(v.prd_conf_potencia)), F("prd_conf_aceleracion", Quote(v.prd_conf_aceleracion)),
                F("prd_cod_color_actual", Quote(v.prd_cod_color_actual)), F("prd_cod_rin_actual", Quote(v.prd_cod_rin_actual)),
                F("prd_rines_comprados", Texts(v.prd_rines_comprados)),
                F("prd_ParticipacionCarreras", ((int)v.prd_ParticipacionCarreras).ToString(CultureInfo.InvariantCulture)) })),
            F("prd_EventosJugados", Records(p.prd_EventosJugados, e => new List<string> {
                F("prd_id", Quote(e.prd_id)), F("prd_cod_temporada", Quote(e.prd_cod_temporada)),
                F("prd_cod_evento", Quote(e.prd_cod_evento)),
                F("prd_posicion", e.prd_posicion.ToString(CultureInfo.InvariantCulture)),
                F("prd_mejor_vuelta", Quote(e.prd_mejor_vuelta)), F("prd_mejor_tiempo", Quote(e.prd_mejor_tiempo)),
                F("prd_mayor_valor_tiempo_numerico", e.prd_mayor_valor_tiempo_numerico.ToString(CultureInfo.InvariantCulture)),
                F("prd_EventoSuperado", e.prd_EventoSuperado ? "true" : "false") })),
            F("prd_UpgCusComprados", Records(p.prd_UpgCusComprados, u => new List<string> {
                F("prd_cod_carro", Quote(u.prd_cod_carro)),
                F("prd_cod_Tipo_UpgradeCustomize", Quote(u.prd_cod_Tipo_UpgradeCustomize)),
                F("prd_cod_Productos_UpgradeCustomize", Quote(u.prd_cod_Productos_UpgradeCustomize)),
                F("prd_valor_upgrade", Quote(u.prd_valor_upgrade)) })),
            F("prd_SetResolution", ((int)p.prd_SetResolution).ToString(CultureInfo.InvariantCulture)),
            F("prd_Volumen", Float(p.prd_Volumen)),
            F("prd_TipoControl", ((int)p.prd_TipoControl).ToString(CultureInfo.InvariantCulture)),
            F("prd_Idioma", ((int)p.prd_Idioma).ToString(CultureInfo.InvariantCulture)),
            F("prd_Velocimetro", ((int)p.prd_Velocimetro).ToString(CultureInfo.InvariantCulture)),
            F("prd_Sombras_CarRbt_Activadas", p.prd_Sombras_CarRbt_Activadas.ToString(CultureInfo.InvariantCulture)),
            F("prd_CarrerasJugadas", p.prd_CarrerasJugadas.ToString(CultureInfo.InvariantCulture)),
            F("prd_CalificoApp", Quote(p.prd_CalificoApp)),
            F("prd_UltimaFechaPremioEntregado", Quote(p.prd_UltimaFechaPremioEntregado)),
            F("prd_AvisarNuevasCaracteristicas", Quote(p.prd_AvisarNuevasCaracteristicas)),
        };
        return "{\n" + string.Join(",\n", f.ConvertAll(x => "  " + x)) + "\n}\n";
    }

    // ---------------------------------------------------------------- reading JSON

    static bool intern;

    static string S(Dictionary<string, object> o, string k) {
        var v = (string)o[k];
        return v != null && intern ? string.Intern(v) : v;
    }
    static int I(Dictionary<string, object> o, string k) {
        return int.Parse(((Number)o[k]).text, CultureInfo.InvariantCulture);
    }
    static float R(Dictionary<string, object> o, string k) {
        return float.Parse(((Number)o[k]).text, NumberStyles.Float, CultureInfo.InvariantCulture);
    }
    static List<string> L(Dictionary<string, object> o, string k) {
        var l = (List<object>)o[k];
        if (l == null) return null;
        var r = new List<string>();
        foreach (var e in l) r.Add(intern ? string.Intern((string)e) : (string)e);
        return r;
    }
    static List<T> Rs<T>(Dictionary<string, object> o, string k, Func<Dictionary<string, object>, T> read) {
        var l = (List<object>)o[k];
        if (l == null) return null;
        var r = new List<T>();
        foreach (var e in l) r.Add(read((Dictionary<string, object>)e));
        return r;
    }

    static cls_GeneralDataModel.cls_Jugador_InfoUsuario FromJson(object json) {
        var d = (Dictionary<string, object>)json;
        if (d == null) return null;
        var p = new cls_GeneralDataModel.cls_Jugador_InfoUsuario();
        p.prd_id = S(d, "prd_id");
        p.prd_email = S(d, "prd_email");
        p.prd_nombre = S(d, "prd_nombre");
        p.prd_bolivares = I(d, "prd_bolivares");
        p.prd_experiencia = I(d, "prd_experiencia");
        p.prd_UltimasExperienciasPagadas = L(d, "prd_UltimasExperienciasPagadas");
        p.prd_nivel_actual = I(d, "prd_nivel_actual");
        p.prd_CodCarroSeleccionado = S(d, "prd_CodCarroSeleccionado");
        p.prd_BodyKit_Comprados = L(d, "prd_BodyKit_Comprados");
        p.prd_VehiculosObtenidos = Rs(d, "prd_VehiculosObtenidos", c => new cls_GeneralDataModel.cls_Jugador_VehiculosObtenidos {
            prd_id = S(c, "prd_id"), prd_cod_carro = S(c, "prd_cod_carro"),
            prd_TipoClaseVehiculo = (cls_GeneralDataModel.enum_TipoClaseVehiculo)I(c, "prd_TipoClaseVehiculo"),
            prd_estado_mantenimiento = R(c, "prd_estado_mantenimiento"),
            prd_conf_potencia = S(c, "prd_conf_potencia"), prd_conf_aceleracion = S(c, "prd_conf_aceleracion"),
            prd_cod_color_actual = S(c, "prd_cod_color_actual"), prd_cod_rin_actual = S(c, "prd_cod_rin_actual"),
            prd_rines_comprados = L(c, "prd_rines_comprados"),
            prd_ParticipacionCarreras = (cls_GeneralDataModel.enum_Tipo_ParticipacionCarreras)I(c, "prd_ParticipacionCarreras") });
        p.prd_EventosJugados = Rs(d, "prd_EventosJugados", c => new cls_GeneralDataModel.cls_Jugador_EventosJugados {
            prd_id = S(c, "prd_id"), prd_cod_temporada = S(c, "prd_cod_temporada"), prd_cod_evento = S(c, "prd_cod_evento"),
            prd_posicion = I(c, "prd_posicion"), prd_mejor_vuelta = S(c, "prd_mejor_vuelta"),
            prd_mejor_tiempo = S(c, "prd_mejor_tiempo"),
            prd_mayor_valor_tiempo_numerico = I(c, "prd_mayor_valor_tiempo_numerico"),
            prd_EventoSuperado = (bool)c["prd_EventoSuperado"] });
        p.prd_UpgCusComprados = Rs(d, "prd_UpgCusComprados", c => new cls_GeneralDataModel.cls_Jugador_UpgradesCustomizes_Comprados {
            prd_cod_carro = S(c, "prd_cod_carro"), prd_cod_Tipo_UpgradeCustomize = S(c, "prd_cod_Tipo_UpgradeCustomize"),
            prd_cod_Productos_UpgradeCustomize = S(c, "prd_cod_Productos_UpgradeCustomize"),
            prd_valor_upgrade = S(c, "prd_valor_upgrade") });
        p.prd_SetResolution = (cls_LogicaNegocio.enum_ResolucionPantalla)I(d, "prd_SetResolution");
        p.prd_Volumen = R(d, "prd_Volumen");
        p.prd_TipoControl = (cls_LogicaNegocio.enum_TipoControl)I(d, "prd_TipoControl");
        p.prd_Idioma = (cls_LogicaNegocio.enum_Idioma)I(d, "prd_Idioma");
        p.prd_Velocimetro = (cls_LogicaNegocio.enum_TipoVelocidad)I(d, "prd_Velocimetro");
        p.prd_Sombras_CarRbt_Activadas = (short)I(d, "prd_Sombras_CarRbt_Activadas");
        p.prd_CarrerasJugadas = I(d, "prd_CarrerasJugadas");
        p.prd_CalificoApp = S(d, "prd_CalificoApp");
        p.prd_UltimaFechaPremioEntregado = S(d, "prd_UltimaFechaPremioEntregado");
        p.prd_AvisarNuevasCaracteristicas = S(d, "prd_AvisarNuevasCaracteristicas");
        return p;
    }

    // ---------------------------------------------------------------- verbs

    static int Main(string[] args) {
        try {
            var rest = new List<string>();
            string key = DefaultKey;
            for (int i = 0; i < args.Length; i++) {
                if (args[i] == "--key") key = args[++i];
                else if (args[i] == "--intern") intern = true;
                else rest.Add(args[i]);
            }
            var utf8 = new UTF8Encoding(false);
            var stdout = new StreamWriter(Console.OpenStandardOutput(), utf8);
            stdout.NewLine = "\n";
            if (rest.Count == 2 && rest[0] == "read") {
                byte[] cipher = File.ReadAllBytes(rest[1]);
                byte[] plain;
                using (var d = Cipher(key).CreateDecryptor()) plain = d.TransformFinalBlock(cipher, 0, cipher.Length);
                var map = (Dictionary<cls_Persistencia.enum_Cmd_DataModel, object>)
                    new BinaryFormatter().Deserialize(new MemoryStream(plain));
                stdout.Write(Print((cls_GeneralDataModel.cls_Jugador_InfoUsuario)map[cls_Persistencia.enum_Cmd_DataModel.cls_Jugador_InfoUsuario]));
                stdout.Flush();
                return 0;
            }
            if ((rest.Count == 3 || rest.Count == 4) && rest[0] == "fromjson") {
                var profile = FromJson(JsonReader.Parse(File.ReadAllText(rest[1], utf8)));
                var map = new Dictionary<cls_Persistencia.enum_Cmd_DataModel, object>();
                map[cls_Persistencia.enum_Cmd_DataModel.cls_Jugador_InfoUsuario] = profile;
                var message = new MemoryStream();
                new BinaryFormatter().Serialize(message, map);
                byte[] plain = message.ToArray();
                byte[] cipher;
                using (var e = Cipher(key).CreateEncryptor()) cipher = e.TransformFinalBlock(plain, 0, plain.Length);
                File.WriteAllBytes(rest[2], cipher);
                if (rest.Count == 4) File.WriteAllBytes(rest[3], plain);
                return 0;
            }
            Console.Error.WriteLine("error: usage: read FILE [--key K] | fromjson IN.json OUT.ovr [OUT.nrbf] [--intern] [--key K]");
            return 1;
        } catch (Exception e) {
            Console.Error.WriteLine("error: " + e.Message);
            return 1;
        }
    }
}
